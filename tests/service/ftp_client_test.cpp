/*
 * Runs the FTP source against servers on the loopback address: a real vsftpd where the exact
 * commands and bytes count, and a scripted server for refusals, stalls and early closes. A source
 * works in the background once started, so the tests wait for a recorded result or for the idle
 * state before they check anything. The shared task object records opens, releases, failures and
 * finished files, and the tests use it to see that a file is given back and an error is reported
 * the right number of times. Where retries are expected, the clock is scaled to shorten the
 * pauses.
 */
#include "service/transfer/ftp_client.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/service/url_source_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_ftp_server.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ScriptedFtpServer;

// A block is 60,000 bytes and a run 600,000. 25 blocks make 1,500,000, which leaves one byte for
// the last, and the runs start at 0, 600,000 and 1,200,000.
constexpr uint64_t kRuns = 1500001;  // 26 blocks, three runs, a 1-byte last block

// Sockets of this process that listen on every interface.
int ListenersOnEveryInterface() {
  // The tables under /proc/self/net list the sockets of the whole network namespace, so the inodes
  // of this process are collected first to tell its own apart.
  std::set<std::string> ours;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (dirent* entry = ::readdir(fds)) {
      // readlink does not end its result with a zero byte, so the buffer starts zeroed and its
      // last byte is held back.
      char link[64] = {};
      const std::string path = std::string("/proc/self/fd/") + entry->d_name;
      if (::readlink(path.c_str(), link, sizeof link - 1) > 0 && std::string(link).rfind("socket:[", 0) == 0) {
        // Cuts the inode out of "socket:[12345]": 8 characters go in front, and the closing
        // bracket at the end makes it 9 in total.
        ours.insert(std::string(link).substr(8, std::string(link).size() - 9));
      }
    }
    ::closedir(fds);
  }
  int count = 0;
  for (const char* table : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    // The first line of each table holds the column titles.
    std::getline(in, line);
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      // The inode is the tenth field, as the two queue sizes are joined by a colon into one field
      // and the timer and its expiry into another.
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      const std::string ip = local.substr(0, local.find(':'));
      if (state == "0A" && ip.find_first_not_of('0') == std::string::npos && ours.count(inode)) ++count;
    }
  }
  return count;
}

class FtpClientTest : public UrlSourceTest {
 protected:
  std::unique_ptr<FtpClient> Fetch(uint16_t port, const std::string& url, const std::string& localPath) {
    // The request is queued before Start, so the source has its work from the first moment and
    // still reports idle here.
    auto source = std::make_unique<FtpClient>(task_, "127.0.0.1", port, clock_);
    EXPECT_EQ(source->AddRequest(Request(url, localPath)), UrlSource::kIdle);
    source->Start();
    return source;
  }

  // The commands one vsftpd log holds, in order ("REST 00", ...).
  static std::vector<std::string> Commands(const std::string& log) {
    std::vector<std::string> commands;
    const std::string mark = "FTP command: Client \"127.0.0.1\", \"";
    // Each command runs from the end of the mark to the next quote, so a log line ending in "REST
    // 00" in quotes yields just that text.
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
      const size_t start = at + mark.size();
      commands.push_back(log.substr(start, log.find('"', start) - start));
    }
    return commands;
  }
};

class VsftpdSizes : public FtpClientTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(VsftpdSizes, FileArrivesByteForByteInRunsFromRestOffsets) {
  testsupport::VsftpdServer vsftpd;
  START_OR_SKIP(vsftpd, Served(""), Work(), testsupport::VsftpdServer::Options{});
  const uint64_t size = GetParam();
  const std::string bytes = Serve("f.bin", size);
  auto source = Fetch(vsftpd.Port(), vsftpd.Url(Served("f.bin")), Target("f.bin"));
  ASSERT_TRUE(WaitDone(Target("f.bin")));
  EXPECT_EQ(ReadBytes(Target("f.bin")), bytes);
  EXPECT_EQ(task_.Done(), std::vector<std::string>{Target("f.bin")});
  EXPECT_EQ(task_.Answered(), std::vector<std::string>{Target("f.bin")});
  EXPECT_TRUE(task_.Failures().empty());

  const std::vector<std::string> commands = Commands(vsftpd.ProtocolLog());
  std::vector<std::string> rests;
  for (const std::string& c : commands) {
    // rfind with position 0 can match only at the start, which makes it a test for a prefix.
    if (c.rfind("REST ", 0) == 0) rests.push_back(c);
    EXPECT_NE(c.rfind("PASS", 0), 0u) << "USER was answered 230: no password is sent";
  }
  std::vector<std::string> expected = {"REST 00"};
  // Each offset is written behind an extra 0. For 1,500,001 bytes this expects "REST 00", "REST
  // 0600000" and "REST 01200000"; for exactly 1,200,000 the strict comparison stops after the
  // second, so no empty run is asked for.
  for (uint64_t run = 1; run * 600000 < size; ++run) expected.push_back("REST 0" + std::to_string(run * 600000));
  // Comparing the whole list also rules out a repeated run, which would show as a second REST with
  // the same offset.
  EXPECT_EQ(rests, expected);
  EXPECT_NE(std::find(commands.begin(), commands.end(), "SIZE " + Served("f.bin")), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "TYPE I"), commands.end());
}

// 120,000 bytes: two full blocks; 1,200,000: an exact multiple of the block in two runs.
INSTANTIATE_TEST_SUITE_P(Table, VsftpdSizes, ::testing::Values(120000, kRuns, 1200000, 60001));

TEST_F(FtpClientTest, APasswordAndAMultiLineGreetingAreHandled) {
  testsupport::VsftpdServer vsftpd;
  testsupport::VsftpdServer::Options options;
  options.askPassword = true;
  options.bannerLines = {"Welcome to the test server", "Anonymous users only"};
  START_OR_SKIP(vsftpd, Served(""), Work(), options);
  const std::string bytes = Serve("f.bin", 130000);
  std::string console;
  testsupport::StartLogCapture();
  auto source = Fetch(vsftpd.Port(), vsftpd.Url(Served("f.bin")), Target("f.bin"));
  // The result is kept and checked only after the capture has been taken, because an ASSERT that
  // returns earlier would leave the capture running.
  const bool complete = WaitComplete(Target("f.bin"));
  console = testsupport::TakeLogCapture();
  ASSERT_TRUE(complete);
  EXPECT_EQ(ReadBytes(Target("f.bin")), bytes);
  // The hyphen after 220 marks a line of a reply that goes on; the client must read to the closing
  // line before it sends USER.
  EXPECT_NE(console.find("<RES>\"220-Welcome to the test server\"</RES>"), std::string::npos) << console;
  const std::vector<std::string> commands = Commands(vsftpd.ProtocolLog());
  // The log shows a placeholder for the password, so this proves that PASS was sent and not what
  // it held.
  EXPECT_NE(std::find(commands.begin(), commands.end(), "PASS <password>"), commands.end());
}

TEST_F(FtpClientTest, RestRefusedEndsTheSourceForThatTaskWithAReportedFailure) {
  ScriptedFtpServer::Script script;
  script.content = testsupport::PatternFile(130000);
  script.restReply = "502 REST not implemented";
  ScriptedFtpServer server(script);
  std::string console;
  testsupport::StartLogCapture();
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  const bool failed = task_.WaitFailures(1);
  // The failure is reported before the source has come to rest, so the log and the counts are read
  // only once it is idle.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
  console = testsupport::TakeLogCapture();
  ASSERT_TRUE(failed);
  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].reason, GBK("网络出错"));
  EXPECT_EQ(task_.Failures()[0].url, server.Url("/f.bin"));
  EXPECT_NE(console.find(GBK("FTP:无法移动远程指针到指定位置")), std::string::npos);
  // Without the accepted offset the transfer must not be requested, as the bytes could belong to
  // another place in the file.
  EXPECT_FALSE(server.Received("RETR /f.bin"));
  EXPECT_TRUE(server.Received("REST 00"));
  EXPECT_EQ(task_.Releases(Target("f.bin")), 1);
  EXPECT_TRUE(task_.Done().empty());
}

TEST_F(FtpClientTest, AStopDuringTheDataReadWakesItWithMinus9999) {
  ScriptedFtpServer::Script script;
  script.content = testsupport::PatternFile(kRuns);
  script.stallAfter = 90000;  // block 0 and half of block 1, then nothing
  ScriptedFtpServer server(script);
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  // Only after the stall is the client known to be waiting for data, which is the moment the stop
  // has to reach it.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Stalled(); }));
  EXPECT_TRUE(source->StopTask(Target("f.bin")));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }, 5000));
  EXPECT_EQ(source->LastResult(), NetSocket::kInterrupted);
  EXPECT_EQ(task_.Releases(Target("f.bin")), 1);
  // A stop asked for by the caller ends the work without a failure and without a finished file;
  // only the release is recorded.
  EXPECT_TRUE(task_.Failures().empty());
  EXPECT_TRUE(task_.Done().empty());
}

TEST_F(FtpClientTest, AfterAStopOfTheFileInProgressTheNextTaskIsServed) {
  const std::string bytes = testsupport::PatternFile(kRuns);
  ScriptedFtpServer::Script script;
  script.content = bytes;
  script.stallAfter = 90000;  // only the first transfer stalls
  ScriptedFtpServer server(script);
  FtpClient source(task_, "127.0.0.1", server.Port(), clock_);
  source.AddRequest(Request(server.Url("/a.bin"), Target("a.bin")));
  source.AddRequest(Request(server.Url("/b.bin"), Target("b.bin")));
  source.Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Stalled(); }));
  source.StopTask(Target("a.bin"));
  // Both files share one source, so this can succeed only if the stop ended the first transfer and
  // not the source itself.
  ASSERT_TRUE(WaitDone(Target("b.bin")));
  EXPECT_EQ(ReadBytes(Target("b.bin")), bytes);
  EXPECT_EQ(task_.Releases(Target("a.bin")), 1);
  EXPECT_TRUE(task_.Failures().empty());
  EXPECT_EQ(task_.Done(), std::vector<std::string>{Target("b.bin")});
}

TEST_F(FtpClientTest, ServerGoneSixAttemptsThenEachTaskHearsItOnce) {
  clock_.SetScale(100);  // the pauses of 10 s take 100 ms
  const uint16_t port = testsupport::FreePort(SOCK_STREAM);
  FtpClient source(task_, "127.0.0.1", port, clock_);
  source.AddRequest(Request("ftp://127.0.0.1:" + std::to_string(port) + "/a.bin", Target("a.bin")));
  source.AddRequest(Request("ftp://127.0.0.1:" + std::to_string(port) + "/b.bin", Target("b.bin")));
  source.Start();
  // An unreachable server concerns every queued request, so the second task gets its own report
  // although its file was never the one in progress.
  ASSERT_TRUE(task_.WaitFailures(2));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source.State() == UrlSource::kIdle; }));
  const auto failures = task_.Failures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].localPath, Target("a.bin"));
  EXPECT_EQ(failures[1].localPath, Target("b.bin"));
  for (const auto& failure : failures) EXPECT_EQ(failure.reason, GBK("无法连接！"));
  EXPECT_LT(source.LastResult(), 1);
}

TEST_F(FtpClientTest, AMissingFileIsReportedAsSuch) {
  clock_.SetScale(100);
  ScriptedFtpServer::Script script;
  script.sizeReply = "550 no such file";
  ScriptedFtpServer server(script);
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  ASSERT_TRUE(task_.WaitFailures(1));
  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].reason, GBK("没有这个文件"));
  // The size is asked for before the target is opened, so a file that does not exist leaves no
  // trace on the disk.
  EXPECT_EQ(task_.Opens(Target("f.bin")), 0);
  int sizes = 0;
  // The comparison adds 1 for each match. The refusal is not taken as final at once: SIZE is sent
  // again until the attempts are used up.
  for (const std::string& c : server.Commands()) sizes += c == "SIZE /f.bin";
  EXPECT_EQ(sizes, FtpClient::kAttempts);
}

TEST_F(FtpClientTest, AServerThatEndsEveryTransferEarlyFailsTheTaskOnceInsteadOfForEver) {
  clock_.SetScale(100);
  ScriptedFtpServer::Script script;
  script.content = testsupport::PatternFile(kRuns);
  script.closeAfter = 30000;  // never a whole block
  ScriptedFtpServer server(script);
  testsupport::LogSilencer quiet;
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  ASSERT_TRUE(task_.WaitFailures(1));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
  // 30,000 bytes is half a block, so no attempt makes progress and each costs one data connection.
  // Without that limit the source would reconnect endlessly.
  EXPECT_EQ(server.DataConnections(), FtpClient::kAttempts);
  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].reason, GBK("网络出错"));
  EXPECT_EQ(source->LastResult(), FtpClient::kProtocolFailure);
  // The number of opens is left free here; what counts is that each has its release.
  EXPECT_EQ(task_.Releases(Target("f.bin")), task_.Opens(Target("f.bin")));
}

TEST_F(FtpClientTest, NothingListensOnTheNetworkForTheWakeUp) {
  ScriptedFtpServer::Script script;
  script.content = testsupport::PatternFile(kRuns);
  script.stallAfter = 90000;
  ScriptedFtpServer server(script);  // listens on 127.0.0.1 only
  // The process may already have such listeners, so the later counts are compared with this one
  // and not with zero.
  const int before = ListenersOnEveryInterface();
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Stalled(); }));
  // Checked while the source sits in the data read, when whatever is to wake it must already be in
  // place.
  EXPECT_EQ(ListenersOnEveryInterface(), before);
  source->StopTask(Target("f.bin"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }, 5000));
  EXPECT_EQ(ListenersOnEveryInterface(), before);
}

TEST_F(FtpClientTest, AnonymousPasswordShape) {
  for (int i = 0; i < 50; ++i) {
    const std::string password = AnonymousFtpPassword();
    // Five letters, three digits, the "@", four letters and ".com" make 5 + 3 + 1 + 4 + 4 = 17.
    ASSERT_EQ(password.size(), 17u);
    // The ranges leave out 'z' here and '0' for the digits below.
    for (int k : {0, 1, 2, 3, 4, 9, 10, 11, 12}) EXPECT_TRUE(password[k] >= 'a' && password[k] <= 'y') << password;
    for (int k : {5, 6, 7}) EXPECT_TRUE(password[k] >= '1' && password[k] <= '9') << password;
    EXPECT_EQ(password[8], '@');
    EXPECT_EQ(password.substr(13), ".com");
  }
}

}  // namespace
