// The HTTP and FTP sources of download tasks as the download manager drives them: the real
// CHTTPDOwnloader and FtpClient against scripted servers (and nginx, vsftpd and a scripted peer
// together), reporting to the task through the transfer manager. A server is one source of a
// task however many of its URLs the task names; two servers on one host are two; a source that
// gives up fails the task with its reason; a file that changed on its server is fetched whole
// of its new version, never completed with blocks of the old one; and a task whose sources are a
// peer, an HTTP and an FTP server completes from all three.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/file_system.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/http_downloader.h"
#include "tests/service/download_fixture.h"
#include "tests/service/scripted_uploader.h"
#include "tests/support/block_pattern.h"
#include "tests/support/file_bytes.h"
#include "tests/support/real_servers.h"
#include "tests/support/scripted_ftp_server.h"
#include "tests/support/scripted_http_server.h"

namespace {

using namespace downloadtest;
using testsupport::ReadBytes;
using testsupport::ScriptedFtpServer;
using testsupport::ScriptedHttpServer;
using testsupport::WaitUntil;

constexpr uint64_t kSize = 12 * kBlockSize + 99;

class DownloadSources : public DownloadFixture {
 protected:
  void SetUp() override {
    config.Set("UID", std::to_string(kMe));
    Start();
  }
  std::string Path(const std::string& name) { return dir / ("down/" + name); }

  static ScriptedHttpServer::Script HttpFile(const std::string& bytes, int headStatus = 200) {
    ScriptedHttpServer::Script script;
    script.content = bytes;
    script.headStatus = headStatus;
    return script;
  }
  static ScriptedFtpServer::Script FtpFile(const std::string& bytes) {
    ScriptedFtpServer::Script script;
    script.content = bytes;
    return script;
  }
};

TEST_F(DownloadSources, AServerOfEitherKindFillsTheFileAndEndsTheTask) {
  const std::string bytes = testsupport::PatternFile(kSize);
  ScriptedHttpServer http(HttpFile(bytes));
  ScriptedFtpServer ftp(FtpFile(bytes));
  for (const std::string& url : {http.Url("/f.bin"), ftp.Url("/f.bin")}) {
    const std::string target = Path(url.substr(0, 3) + ".bin");
    Add({url}, target);
    const std::optional<TaskOverNotice> notice = WaitTaskOver(target);
    ASSERT_TRUE(notice) << url;
    EXPECT_EQ(notice->state, "1") << url << ": " << notice->reason;
    EXPECT_EQ(notice->reason, GBK("下载完成！"));
    EXPECT_TRUE(ReadBytes(target) == bytes) << url;
    EXPECT_EQ(TaskOverCount(target), 1u);
  }
  EXPECT_NE(ftp.Commands().size(), 0u);
}

// An FTP source counts as queueing until it reaches its server and learns the file's size.
TEST_F(DownloadSources, AnFtpSourceQueuesUntilItsServerAnswers) {
  const std::string bytes = testsupport::PatternFile(kSize);
  ScriptedFtpServer::Script stalling = FtpFile(bytes);
  stalling.stallAfter = kBlockSize;
  ScriptedFtpServer answering(stalling);
  ScriptedFtpServer::Script refusing = FtpFile(bytes);
  refusing.passReply = "530 not today";
  ScriptedFtpServer silent(refusing);

  Add({answering.Url("/f.bin")}, Path("answered"));
  ASSERT_TRUE(WaitUntil([&] { return answering.Stalled(); }));
  Add({silent.Url("/f.bin")}, Path("refused"));
  // The refusing server has turned the log-in down; the source waits to try again.
  ASSERT_TRUE(WaitUntil([&] {
    for (const std::string& command : silent.Commands()) {
      if (command.rfind("PASS ", 0) == 0) return true;
    }
    return false;
  }));
  EXPECT_EQ(Record(Path("answered")).sourcesQueueing, 0u);
  EXPECT_EQ(Record(Path("refused")).sourcesQueueing, 1u);
  EXPECT_EQ(Record(Path("refused")).failedSources, 0u) << "a refused log-in is tried again later";
}

TEST_F(DownloadSources, ASourceThatGivesUpFailsTheTaskWithItsReasonAndLeavesTheSeed) {
  ScriptedHttpServer missing(HttpFile(testsupport::PatternFile(kSize), 404));
  const std::string url = missing.Url("/gone.bin");
  Add({url}, Path("gone"), "seed", "md5");
  const std::optional<TaskOverNotice> notice = WaitTaskOver(Path("gone"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "0");
  EXPECT_EQ(notice->reason, GBK("没有这个文件"));
  ASSERT_EQ(seeds.Calls().size(), 1u);
  EXPECT_EQ(seeds.Calls()[0].op, "DeleteURL");
  EXPECT_EQ(seeds.Calls()[0].url, url);
}

TEST_F(DownloadSources, AServerNamedTwiceIsOneSourceOfTheTask) {
  ScriptedHttpServer missing(HttpFile(testsupport::PatternFile(kSize), 404));
  Add({missing.Url("/a.bin"), missing.Url("/b.bin")}, Path("twice"));
  EXPECT_EQ(manager->Transfers().SourceCount(), 1u);
  // The server's one failure is all the task waits for.
  const std::optional<TaskOverNotice> notice = WaitTaskOver(Path("twice"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "0");
}

// Two servers on one host at different ports are two sources: the task is not left to the first
// one's failure (a source per host name would have taken the second URL to the first server).
TEST_F(DownloadSources, TwoServersOnOneHostAreTwoSources) {
  const std::string bytes = testsupport::PatternFile(kSize);
  ScriptedHttpServer missing(HttpFile(bytes, 404));
  ScriptedHttpServer serving(HttpFile(bytes));
  Add({missing.Url("/f.bin"), serving.Url("/f.bin")}, Path("two"));
  const std::optional<TaskOverNotice> notice = WaitTaskOver(Path("two"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1") << notice->reason;
  EXPECT_TRUE(ReadBytes(Path("two")) == bytes);
  EXPECT_FALSE(serving.Requests().empty());
}

// A server that trickles holds its task no longer than the rate floor's window of clock time: the
// task ends timed out, with nothing of the trickle written, and the server's next task starts and
// completes.
TEST_F(DownloadSources, ATricklingServerTimesItsTaskOutAndItsNextTaskStarts) {
  const std::string bytes = testsupport::PatternFile(kSize);
  ScriptedHttpServer::Script script = HttpFile(bytes);
  script.trickleAfter = 1000;  // the first GET only
  ScriptedHttpServer server(script);
  Add({server.Url("/slow.bin")}, Path("slow"));
  Add({server.Url("/next.bin")}, Path("next"));
  EXPECT_EQ(manager->Transfers().SourceCount(), 1u);
  ASSERT_TRUE(WaitUntil([&] { return server.Trickled() > 0; }));
  clock.Step(CHTTPDOwnloader::kFloorWindowMs);
  const std::optional<TaskOverNotice> slow = WaitTaskOver(Path("slow"));
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->state, "0");
  EXPECT_EQ(slow->reason, GBK("下载超时"));
  const std::optional<TaskOverNotice> next = WaitTaskOver(Path("next"));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->state, "1") << next->reason;
  EXPECT_TRUE(ReadBytes(Path("next")) == bytes);
  EXPECT_FALSE(platform::FileExists(Path("slow")));
  EXPECT_TRUE(testsupport::MarkedBlocks(Path("slow") + ".blk", BlockCount(kSize)).empty());
}

// A file that changes on its web server while it is fetched (the same length, another ETag) ends
// its task "文件已改变", and nothing fetched of the version gone is kept for a resume: the task
// started again by hand, also by a service started anew meanwhile, fetches the new version whole.
TEST_F(DownloadSources, AFileThatChangedEndsItsTaskAndAStartAgainFetchesTheNewVersionWhole) {
  const std::string first = testsupport::PatternFile(kSize);
  const std::string second = testsupport::OtherVersion(first);
  for (const bool serviceRestarts : {false, true}) {
    SCOPED_TRACE(serviceRestarts ? "the service started anew in between" : "the same service");
    ScriptedHttpServer::Script script = HttpFile(first);
    script.etag = "\"v1\"";
    script.changed = second;
    script.changedEtag = "\"v2\"";
    script.changeAtGet = 1;   // the second run: the first brought ten blocks of the old version
    script.changeAtHead = 1;  // the start again
    ScriptedHttpServer server(script);
    const std::string target = Path(serviceRestarts ? "anew.bin" : "same.bin");
    Add({server.Url("/f.bin")}, target);
    const std::optional<TaskOverNotice> changed = WaitTaskOver(target);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->state, "0");
    EXPECT_EQ(changed->reason, GBK("文件已改变"));
    if (serviceRestarts) Start();

    Add({server.Url("/f.bin")}, target);
    ASSERT_TRUE(WaitUntil([&] { return TaskOverCount(target) == 2; }));
    TaskOverNotice done;
    for (const TaskOverNotice& notice : notices.TaskOvers()) {
      if (notice.localPath == target) done = notice;
    }
    EXPECT_EQ(done.state, "1") << done.reason;
    EXPECT_EQ(done.reason, GBK("下载完成！"));
    EXPECT_TRUE(ReadBytes(target) == second) << "the file is not the new version alone";
    size_t fromStart = 0;
    for (const auto& [begin, end] : server.Ranges()) fromStart += begin == 0;
    EXPECT_EQ(fromStart, 2u) << "the start again did not fetch the first blocks";
  }
}

// A change one web server sees while a peer fetches the same task: which blocks are of the version
// gone cannot be told, so none stays; the server's source fails and the peer, which has the new
// version, fetches the whole file.
TEST_F(DownloadSources, AChangeOneServerSeesDropsEveryBlockWhileAPeerGoesOn) {
  const uint64_t size = 30 * kBlockSize + 99;
  const std::string first = testsupport::PatternFile(size);
  const std::string second = testsupport::OtherVersion(first);
  ScriptedHttpServer::Script script = HttpFile(first);
  script.etag = "\"v1\"";
  script.changed = second;
  script.changedEtag = "\"v2\"";
  script.changeAtGet = 1;
  script.holdGet = 1;  // the GET that shows the change waits until the peer holds the writer
  ScriptedHttpServer server(script);
  ScriptedUploader peer;
  ASSERT_TRUE(peer.Start(0));
  peer.AddFile("/f.bin", second);
  peer.HoldAfterBlocks(3);
  peers.SetContact(2001, PeerContact{kLoopbackIp, peer.Port(), false});
  peers.OnReqQueue([this](uint32_t uid) { manager->OnAckQueue(uid, 0, 0, 77); });

  const std::string target = Path("f.bin");
  Add({"vorn://2001/f.bin", server.Url("/f.bin")}, target);
  // The server brought its first run of the old version; the peer has the writer and asks for
  // blocks of the new one.
  ASSERT_TRUE(WaitUntil([&] { return server.Holding() && !peer.BlockRequests().empty(); }));
  server.Release();
  ASSERT_TRUE(WaitUntil([&] { return Record(target).failedSources == 1; }));
  peer.ReleaseHold();
  const std::optional<TaskOverNotice> notice = WaitTaskOver(target, 60000);
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1") << notice->reason;
  EXPECT_TRUE(ReadBytes(target) == second) << "the file is not the new version alone";
  EXPECT_EQ(TaskOverCount(target), 1u);
  peer.Stop();
}

// A task of the peer that comes as its source finds no task left (the last one done, the close
// not yet made) is refused by that source, so that the manager gives it a new one; taken, it was
// dropped with the source's requests at the close and its row waited for ever.
TEST_F(DownloadSources, ATaskThatComesAsItsPeersSourceRunsOutOfTasksIsNotLost) {
  const std::string first = testsupport::PatternFile(kSize);
  const std::string second = testsupport::OtherVersion(first);
  ScriptedUploader peer;
  ASSERT_TRUE(peer.Start(0));
  peer.AddFile("/a.bin", first);
  peer.AddFile("/b.bin", second);
  peers.SetContact(kAnn, PeerContact{kLoopbackIp, peer.Port(), false});
  peers.OnReqQueue([this](uint32_t uid) { manager->OnAckQueue(uid, 0, 0, 77); });
  Add({"vorn://2001/a.bin"}, Path("a"));
  const std::shared_ptr<MTansferClient> source = manager->Transfers().PeerSource(kAnn);
  ASSERT_TRUE(source);

  // The request comes between the source's finding no task left (the line it writes then: the
  // task's end took its last request) and its close. AddRequest writes no line, so it may run in
  // the log's sink.
  constexpr int kNotYet = -100;
  std::atomic<int> lateAnswer{kNotYet};
  LogSink previous = SetLogSink([&](LogChannel, std::string_view line) {
    if (line.find("has no task left") != std::string_view::npos && lateAnswer == kNotYet)
      lateAnswer = source->AddRequest(TransferRequest{"/b.bin", Path("b"), false});
  });
  const std::optional<TaskOverNotice> a = WaitTaskOver(Path("a"));
  const bool ranOut = WaitUntil([&] { return lateAnswer != kNotYet; });
  SetLogSink(std::move(previous));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->state, "1");
  ASSERT_TRUE(ranOut) << "the source never ran out of tasks";
  EXPECT_EQ(lateAnswer.load(), MTansferClient::kRefused) << "the closing source took the request";

  // Refused, the task goes to a new source of the peer and is fetched.
  Add({"vorn://2001/b.bin"}, Path("b"));
  EXPECT_NE(manager->Transfers().PeerSource(kAnn), source);
  const std::optional<TaskOverNotice> b = WaitTaskOver(Path("b"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->state, "1") << b->reason;
  EXPECT_TRUE(ReadBytes(Path("b")) == second);
  peer.Stop();
}

TEST_F(DownloadSources, AServerCarriesTheTaskWhenItsPeerFails) {
  const std::string bytes = testsupport::PatternFile(kSize);
  ScriptedHttpServer http(HttpFile(bytes));
  Add({"vorn://9999/f.bin", http.Url("/f.bin")}, Path("mixed"));
  const std::optional<TaskOverNotice> notice = WaitTaskOver(Path("mixed"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1");
  EXPECT_EQ(TaskOverCount(Path("mixed")), 1u);
}

// A peer that stalls half-way holds the writer, but once the servers have every block the task
// ends: the peer gives its part back instead of keeping the finished file waiting.
TEST_F(DownloadSources, APeerAnHttpAndAnFtpSourceOfOneFileCompleteItTogether) {
  const uint64_t size = 40 * kBlockSize + 123;
  const std::string bytes = testsupport::PatternFile(size);
  ASSERT_TRUE(platform::MakeDirs(dir / "served") && platform::MakeDirs(dir / "work"));
  testsupport::WriteBytes(dir / "served/f.bin", bytes);
  testsupport::NginxServer nginx;
  std::string why;
  if (!nginx.Start(dir / "served", dir / "work", "limit_rate 1m;", why)) GTEST_SKIP() << "nginx: " << why;
  testsupport::VsftpdServer vsftpd;
  testsupport::VsftpdServer::Options slow;
  slow.maxRate = 1000000;
  if (!vsftpd.Start(dir / "served", dir / "work", slow, why)) GTEST_SKIP() << "vsftpd: " << why;

  ScriptedUploader peer;
  ASSERT_TRUE(peer.Start(0));
  peer.AddFile("/f.bin", bytes);
  peer.HoldAfterBlocks(5);
  peers.SetContact(2001, PeerContact{kLoopbackIp, peer.Port(), false});
  peers.OnReqQueue([this](uint32_t uid) { manager->OnAckQueue(uid, 0, 0, 77); });

  const std::string target = Path("f.bin");
  Add({"vorn://2001/f.bin", nginx.Url("/f.bin"), vsftpd.Url(dir / "served/f.bin")}, target);
  const std::optional<TaskOverNotice> notice = WaitTaskOver(target, 60000);
  peer.ReleaseHold();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->state, "1") << notice->reason;
  EXPECT_TRUE(ReadBytes(target) == bytes) << "the file differs from the served one";
  EXPECT_EQ(TaskOverCount(target), 1u);
  // Each of the three delivered part of it.
  EXPECT_FALSE(peer.BlockRequests().empty());
  EXPECT_NE(nginx.AccessLog().find("GET /f.bin \"bytes="), std::string::npos) << nginx.AccessLog();
  EXPECT_NE(vsftpd.ProtocolLog().find("RETR " + dir / "served/f.bin"), std::string::npos);
  peer.Stop();
}

}  // namespace
