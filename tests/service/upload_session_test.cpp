// The upload session against a scripted downloader over loopback: admission, files in runs of
// blocks, the allowances, refused paths, "report.txt", the usage line and the points of what was
// sent, the closing states, and a send queue that never runs ahead of the socket.

#include "service/transfer/upload_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "common/gbk_text.h"
#include "common/text_numbers.h"
#include "service/transfer/admission_table.h"
#include "service/transfer/file_quick_digest.h"
#include "tests/service/upload_fixture.h"
#include "tests/support/block_pattern.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

using namespace uploadtest;
using testsupport::PatternFile;

namespace {

class UploadSessionTest : public UploadFixture {
 protected:
  // Asks for the file and checks its size.
  void Open(ScriptedDownloader& downloader, const std::string& path, uint64_t size) {
    downloader.RequestFile(path);
    const ReceivedFrame frame = downloader.Expect(kFrameFileSize);
    EXPECT_EQ(frame.sizeLow, static_cast<uint32_t>(size));
    EXPECT_EQ(frame.sizeHigh, static_cast<uint32_t>(size >> 32));
  }
  // Asks for the blocks and checks each against the pattern of a file of that size.
  void Fetch(ScriptedDownloader& downloader, uint32_t first, uint32_t last, uint64_t size) {
    downloader.RequestBlocks(first, last);
    for (uint32_t b = first; b <= last; ++b) {
      const ReceivedFrame frame = downloader.Expect(kFrameBlock);
      ASSERT_EQ(frame.block, b);
      const std::vector<uint8_t> expected = testsupport::PatternBlock(size, b);
      ASSERT_EQ(frame.data, std::string(expected.begin(), expected.end()));
    }
  }
  // Sends ASK_VALUE and waits for its VALUE: every frame sent before has been handled.
  void Sync(ScriptedDownloader& downloader) {
    downloader.SendBare(kFrameAskValue);
    downloader.Expect(kFrameValue);
  }
  void ExpectError(ScriptedDownloader& downloader, uint32_t code, const std::string& text) {
    const ReceivedFrame frame = downloader.Expect(kFrameError);
    EXPECT_EQ(frame.code, code);
    EXPECT_EQ(frame.text, text);
    EXPECT_TRUE(ClosedByServer(downloader));
  }
};

TEST_F(UploadSessionTest, ServesAFileInRunsOfBlocks) {
  StartServer();
  const uint64_t size = 2 * 60000 + 7;
  const std::string path = ShareFile("a.bin", PatternFile(size));
  auto downloader = AdmittedDownloader();
  Open(*downloader, path, size);
  Fetch(*downloader, 0, 1, size);
  Fetch(*downloader, 2, 2, size);  // the last block carries the 7 bytes left

  ASSERT_TRUE(testsupport::WaitUntil([&] { return server->ListSessions().at(0).sizeKB == size / 1024; }));
  const UploadStatusItem item = server->ListSessions().at(0);
  EXPECT_EQ(item.userId, kPeerUid);
  EXPECT_EQ(item.address, "127.0.0.1");
  EXPECT_EQ(item.fileName, music + "/a.bin");

  downloader->SendBare(kFrameStop);
  downloader->SendBare(kFrameClose);
  EXPECT_TRUE(AllSessionsGone());
  EXPECT_TRUE(downloader->Closed());

  // One usage line for the finished file goes to the downloads log.
  const time_t now = clock().WallSeconds();
  const std::string line = "002002 " + std::to_string(now) + " " + std::to_string(now) + " 120007 120007 \"" + path +
                           "\" " + FileQuickDigest(music + "/a.bin") +
                           " 127.0.0.1:" + std::to_string(downloader->LocalPort()) + "\r\n";
  EXPECT_EQ(downloadsLog.Texts(), std::vector<std::string>{line});
}

TEST_F(UploadSessionTest, RequestBlocksBeforeAFileIsAReadError) {
  StartServer();
  auto downloader = AdmittedDownloader();
  downloader->RequestBlocks(0, 0);
  ExpectError(*downloader, 6, GBK("读取文件错误"));
}

TEST_F(UploadSessionTest, AllowancesRefuseFurtherFiles) {
  struct Case {
    const char* name;
    const char* fileLimit;
    const char* downloadMaxSize;
    uint64_t size;
    int filesServed;
    uint32_t code;
    std::string text;
  };
  const Case cases[] = {
      // An opened and finished file counts two: with 4, two files, and the third is refused.
      {"FileLimit 4", "4", "2000", 1000, 2, 1, "You have downloaded too many files, please queue again!"},
      {"DownloadMaxSize 1", "2000", "1", 18 * 60000, 1, 2, "You have downloaded too many bytes, please queue again!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.SetString("FileLimit", c.fileLimit);
    store.SetString("DownloadMaxSize", c.downloadMaxSize);
    StartServer();
    const std::string path = ShareFile("f.bin", PatternFile(c.size));
    auto downloader = AdmittedDownloader();
    for (int i = 0; i < c.filesServed; ++i) {
      Open(*downloader, path, c.size);
      Fetch(*downloader, 0, BlockCount(c.size) - 1, c.size);
      downloader->SendBare(kFrameStop);
    }
    downloader->RequestFile(path);
    ExpectError(*downloader, c.code, c.text);
    server->Stop();
  }
}

// Only what was sent earns points: a file opened and not read earns nothing (it used to earn a
// megabyte), and parts of a megabyte carry over to the session's next file.
TEST_F(UploadSessionTest, PointsCountTheBytesSent) {
  StartServer();
  const std::string big = ShareFile("big.bin", PatternFile(18 * 60000));    // 1,080,000 bytes
  const std::string next = ShareFile("next.bin", PatternFile(17 * 60000));  // 1,020,000 bytes
  auto downloader = AdmittedDownloader();
  Open(*downloader, big, 18 * 60000);
  downloader->SendBare(kFrameStop);
  Sync(*downloader);
  EXPECT_TRUE(points.Changes().empty());

  Open(*downloader, big, 18 * 60000);
  Fetch(*downloader, 0, 17, 18 * 60000);
  downloader->SendBare(kFrameStop);
  Sync(*downloader);
  ASSERT_EQ(points.Changes().size(), 1u);
  EXPECT_EQ(points.Changes()[0].change, 1);
  EXPECT_EQ(points.Changes()[0].reason, "2002" + GBK("下载") + "1MB");

  Open(*downloader, next, 17 * 60000);
  Fetch(*downloader, 0, 16, 17 * 60000);
  downloader->SendBare(kFrameStop);
  Sync(*downloader);
  ASSERT_EQ(points.Changes().size(), 2u);  // 31,424 carried + 1,020,000 make one more
  EXPECT_EQ(points.Changes()[1].change, 1);
}

TEST_F(UploadSessionTest, TheUsersOwnPeerEarnsNothingAndReportsNothing) {
  StartServer();
  const std::string path = ShareFile("big.bin", PatternFile(18 * 60000));
  auto downloader = AdmittedDownloader(kOwnUid);
  Open(*downloader, path, 18 * 60000);
  Fetch(*downloader, 0, 17, 18 * 60000);
  downloader->SendBare(kFrameStop);
  downloader->SendBare(kFrameClose);
  EXPECT_TRUE(AllSessionsGone());
  EXPECT_TRUE(points.Changes().empty());
  EXPECT_TRUE(downloadsLog.Texts().empty());
}

// Nothing is served to a peer the queue did not admit with the code it presents: it is refused
// and its connection closed, without ever becoming a session.
TEST_F(UploadSessionTest, APeerThatWasNotAdmittedIsRefused) {
  StartServer();
  const std::string path = ShareFile("a.bin", "secret bytes");
  const uint32_t otherCode = server->GetValidCode(3003);
  struct Case {
    const char* name;
    uint32_t checkWord;
  };
  const uint32_t code = server->GetValidCode(kPeerUid);
  const Case cases[] = {
      {"its user id, as a downloader of the plain protocol presents", kPeerUid},
      {"another user's code", otherCode},
      {"a code of its own plus one", code + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedDownloader downloader(server->ListenPort(), clock());
    downloader.SendClientInfo(c.checkWord, kPeerUid);
    downloader.Expect(kFrameRefuse);
    EXPECT_TRUE(downloader.Closed());
  }
  {
    SCOPED_TRACE("a user never admitted");
    ScriptedDownloader downloader(server->ListenPort(), clock());
    downloader.SendClientInfo(code, 4004);
    downloader.Expect(kFrameRefuse);
    EXPECT_TRUE(downloader.Closed());
  }
  {
    SCOPED_TRACE("no CLIENT_INFO at all");
    ScriptedDownloader downloader(server->ListenPort(), clock());
    downloader.RequestFile(path);
    downloader.Expect(kFrameRefuse);
    EXPECT_TRUE(downloader.Closed());
  }
  {
    SCOPED_TRACE("an admission that expired");
    clock().Step(AdmissionTable::kValidMs + 1000);
    ScriptedDownloader downloader(server->ListenPort(), clock());
    downloader.SendClientInfo(code, kPeerUid);
    downloader.Expect(kFrameRefuse);
  }
  EXPECT_EQ(testsupport::ReadBytes(home / "report.txt"), "");
  EXPECT_TRUE(server->ListSessions().empty());
}

TEST_F(UploadSessionTest, AClientInfoOfAnotherLengthIsIgnored) {
  StartServer();
  ScriptedDownloader downloader(server->ListenPort(), clock());
  OutFrame shortInfo = MakeValueFrame(kPeerUid);
  shortInfo.data[0] = kFrameClientInfo;  // type 16 with a 4-byte body
  downloader.Send(shortInfo);
  // The first answer is the one to the whole CLIENT_INFO that follows: nothing came for the short.
  downloader.SendClientInfo(server->GetValidCode(kPeerUid), kPeerUid);
  downloader.Expect(kFrameAccept);
  Sync(downloader);
}

// Paths resolve through the confined share table: nothing outside the shares is served.
TEST_F(UploadSessionTest, PathsOutsideTheSharesAreNotServed) {
  testsupport::WriteBytes(disk / "secret.txt", "not shared");
  std::filesystem::create_directory_symlink(disk.path(), music + "/way-out");
  StartServer();
  for (const char* path : {"/../secret.txt", "/music/../../secret.txt", "/music/way-out/secret.txt", "music/a.bin", "/",
                           "/music/missing.bin"}) {
    SCOPED_TRACE(path);
    auto downloader = AdmittedDownloader();
    downloader->RequestFile(path);
    ExpectError(*downloader, 6, GBK("没有这个文件"));
  }
}

// The serving record, byte for byte: text-mode line ends turn each CR LF into CR CR LF.
TEST_F(UploadSessionTest, EveryOpenedFileLeavesARecordInReportTxt) {
  StartServer();
  testsupport::WriteBytes(music + "/歌.bin", "la");
  const std::string path = "/music/" + GBK("歌") + ".bin";
  auto downloader = AdmittedDownloader();
  Open(*downloader, path, 2);
  downloader->SendBare(kFrameStop);
  Open(*downloader, path, 2);

  const time_t now = clock().WallSeconds();
  struct tm local {};
  localtime_r(&now, &local);
  char when[64];
  std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y", &local);
  const std::string record = "\r\r\n[002002]\r\r\n" + GBK("时间 ") + when + "\r\r\n" + GBK("来源 ") +
                             "127.0.0.1:" + std::to_string(downloader->LocalPort()) + "\r\r\n" + GBK("下载 ") + path +
                             "\r\n";
  EXPECT_EQ(testsupport::ReadBytes(home / "report.txt"), record + record);
}

// A downloader kicked by the operator cannot take its session back to transferring: blocks it
// asks for while the session closes are not served, and the session closes.
TEST_F(UploadSessionTest, AClosingSessionStaysClosing) {
  StartServer();
  const std::string path = ShareFile("a.bin", PatternFile(60000));
  auto downloader = AdmittedDownloader();
  Open(*downloader, path, 60000);
  ASSERT_TRUE(server->DisconnectUser(kPeerUid));
  downloader->Expect(kFrameError);
  downloader->RequestBlocks(0, 0);
  Sync(*downloader);  // VALUE comes next: no BLOCK was sent
  EXPECT_EQ(server->ListSessions().at(0).address, GBK("连接断开中."));
  EXPECT_TRUE(AllSessionsGone());
}

// A send limit of 0 means no limit: on a frozen clock any pause of the limiter would never end.
TEST_F(UploadSessionTest, ALimitOfZeroServesWithoutLimit) {
  StartServer();
  const uint64_t size = 30 * 60000;
  const std::string path = ShareFile("fast.bin", PatternFile(size));
  auto downloader = AdmittedDownloader();
  Open(*downloader, path, size);
  Fetch(*downloader, 0, 29, size);
}

// The most bytes a socket may hold on its way out (the system's ceiling for a send buffer that
// grows with its traffic).
uint64_t SendBufferCeiling() {
  uint64_t least = 0, initial = 0, most = 0;
  std::ifstream("/proc/sys/net/ipv4/tcp_wmem") >> least >> initial >> most;
  return most > 0 ? most : 4u << 20;
}

// A downloader may ask for any range; the session holds no block waiting for the socket: what it
// counts as sent is never more than the two sockets between it and a downloader that reads
// nothing can hold, however large the file, and it still serves every block of the run.
TEST_F(UploadSessionTest, BlocksWaitForTheSocket) {
  const uint32_t blocks = 400;
  const int fd = ::open((music + "/large.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(blocks) * 60000), 0);
  ::close(fd);
  StartServer();
  const int receiveBuffer = 16 * 1024;
  ScriptedDownloader downloader(server->ListenPort(), clock(), receiveBuffer);
  downloader.SendClientInfo(server->GetValidCode(kPeerUid), kPeerUid);
  downloader.Expect(kFrameAccept);
  downloader.RequestFile("/music/large.bin");
  downloader.Expect(kFrameFileSize);
  downloader.RequestBlocks(0, 0xFFFFFFFF);

  // The system may double the buffer asked for, and one frame may be on its way in between.
  const uint64_t held = (SendBufferCeiling() + 2 * receiveBuffer) / 60000 + 2;
  ASSERT_LT(held, blocks / 2) << "the file must outgrow the sockets";
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server->ListSessions().at(0).sizeKB > 0; }));
  for (uint32_t b = 0; b < blocks; ++b) {
    const uint64_t sent = uint64_t{server->ListSessions().at(0).sizeKB} * 1024 / 60000;
    ASSERT_LE(sent, b + held) << "blocks sent while the downloader read " << b;
    ASSERT_EQ(downloader.Expect(kFrameBlock).block, b);
  }
  // The file ends long before the range asked for.
  ExpectError(downloader, 6, GBK("读取文件错误"));
}

}  // namespace
