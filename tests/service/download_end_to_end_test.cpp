// A download over the local network between two real services: alice, a Service in this
// process, and bob, a VornSvr program sharing a 10 MB file, both logged in to the stand-ins.
// Alice's download manager fetches the file by its vorn:// URL: it looks bob up, queues with him
// through the heartbeat server's relay, presents his admission code to his file server and gets
// the file byte for byte, and its download report reaches the report server. Stopped half-way
// and started again, it fetches only the blocks its ".blk" bitmap lacks. A task naming the file's
// digest, or the zeros a listing gives for none, gets it whole too; alice linking to bob again at
// once for her next file is served. A flood of connections on bob's peer port leaves none of
// alice's tasks hanging.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "service/app/service.h"
#include "service/transfer/download_manager.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/transfer_block.h"
#include "tests/support/download_network.h"
#include "tests/support/log_capture.h"

namespace {

using servicetest::WaitUntil;
using testsupport::DownloadNetwork;

constexpr uint64_t kTenMegabytes = 10u * 1024 * 1024;
constexpr uint32_t kHalfWay = 3u * 1024 * 1024;
// Bob sends about 2 MB a second, so the download takes seconds and can be stopped half-way. His
// clock runs at real time: on a fast clock his time-outs (an admission within 10 s of his clock,
// 60 s of silence) would shrink to fractions of a second that a loaded machine overruns.
constexpr uint32_t kBobLimit = 2000000;
// Tries at stopping the first download half-way (see below).
constexpr int kHalfWayTries = 3;

// The first block of the run that the first "Request Blocks from" line of the console asks for.
bool FirstRequestedBlock(const std::string& console, uint32_t& first) {
  const size_t at = console.find("Request Blocks from ");
  return at != std::string::npos && std::sscanf(console.c_str() + at, "Request Blocks from %u", &first) == 1;
}

TEST(DownloadEndToEnd, TenMegabytesFromAPeerArriveWholeAndAStoppedDownloadResumesFromItsBitmap) {
  DownloadNetwork network;
  DownloadNetwork::Options options;
  options.limitBps = kBobLimit;
  options.bobClockScale = "1";
  std::string why;
  ASSERT_TRUE(network.Start(kTenMegabytes, options, why)) << why;
  testsupport::ScopedEnv env("VORN_HOME", network.AliceHome());
  const std::string target = network.Target();
  const uint32_t blocks = BlockCount(kTenMegabytes);
  Service alice(network.AliceHome());

  // Half-way, alice stops: once her task's record (refreshed each second) shows 3 MB, bob is
  // frozen so that nothing more comes while she stops. A machine so busy that the whole file
  // arrived before a record showed it leaves nothing to resume: that try starts over.
  std::set<uint32_t> marked;
  for (int attempt = 1; attempt <= kHalfWayTries; ++attempt) {
    for (const char* suffix : {"", ".blk", ".map"}) std::remove((target + suffix).c_str());
    testsupport::StartLogCapture();
    const Service::StartResult started = alice.Start();
    if (started == Service::StartResult::kStarted) {
      alice.Downloads().AddTask({DownloadNetwork::FileUrl()}, target, "", "", false);
    }
    bool listed = false;
    bool finished = false;
    const bool halfWay = started == Service::StartResult::kStarted && WaitUntil([&] {
                           DownloadStateRecord record;
                           const bool now = alice.Downloads().TaskRecord(target, record);
                           finished = listed && !now;
                           listed = listed || now;
                           return finished || record.downloadedSize >= kHalfWay;
                         });
    network.Bob().Signal(SIGSTOP);
    alice.Stop();
    network.Bob().Signal(SIGCONT);
    const std::string console = testsupport::TakeLogCapture();
    ASSERT_EQ(started, Service::StartResult::kStarted) << console;
    ASSERT_TRUE(halfWay) << "alice:\n" << console << "\nbob:\n" << network.Bob().Output();
    // A node numbers its messages from the clock's seconds and drops a relayed message whose
    // number it saw lately from anyone: the node started again numbers from a minute later, so
    // bob takes its queue request (a fault of the node layer, not of the downloads).
    alice.Clock().Step(60000);
    const bool whole =
        finished && !platform::FileExists(target + ".blk") && testsupport::ReadBytes(target).size() == kTenMegabytes;
    ASSERT_TRUE(!finished || whole) << "the task ended before half-way:\n" << console;
    if (!whole) {
      marked = testsupport::MarkedBlocks(target + ".blk", blocks);
      break;
    }
  }
  ASSERT_GE(marked.size(), 40u);
  ASSERT_LT(marked.size(), blocks) << "the download was to be stopped half-way";
  uint32_t firstMissing = 0;
  while (marked.count(firstMissing) != 0) ++firstMissing;

  // Started again, alice resumes where the bitmap ends.
  testsupport::StartLogCapture();
  const Service::StartResult started = alice.Start();
  if (started == Service::StartResult::kStarted) {
    alice.Downloads().AddTask({DownloadNetwork::FileUrl()}, target, "", "", false);
  }
  const bool done =
      started == Service::StartResult::kStarted && WaitUntil(
                                                       [&] {
                                                         DownloadStateRecord record;
                                                         return !alice.Downloads().TaskRecord(target, record) &&
                                                                testsupport::ReadBytes(target).size() == kTenMegabytes;
                                                       },
                                                       60000);
  // The block writer's report goes out through the service's report sender.
  const bool reported = done && WaitUntil([&] {
                          for (const std::string& report : network.Reports()) {
                            if (report.find("ten.bin") != std::string::npos) return true;
                          }
                          return false;
                        });
  alice.Stop();
  const std::string console = testsupport::TakeLogCapture();
  ASSERT_EQ(started, Service::StartResult::kStarted);
  ASSERT_TRUE(done) << network.Bob().Output();
  EXPECT_TRUE(testsupport::ReadBytes(target) == network.FileBytes()) << "the file differs from bob's";
  EXPECT_FALSE(platform::FileExists(target + ".map"));
  EXPECT_FALSE(platform::FileExists(target + ".blk"));
  EXPECT_TRUE(reported) << "no download report reached the report server";
  uint32_t first = 0;
  ASSERT_TRUE(FirstRequestedBlock(console, first)) << "no block was asked for";
  EXPECT_EQ(first, firstMissing) << "the second start asks for the first block the bitmap lacks";
  EXPECT_EQ(console.find("Request Blocks from 0 "), std::string::npos) << "nothing is fetched twice";
}

// Bob sharing a file of a megabyte (his clock at real time) and alice's service, in this process,
// downloading from him; her console is captured.
class AliceFromBob : public ::testing::Test {
 protected:
  static constexpr uint64_t kFileSize = 1024u * 1024;

  ::testing::AssertionResult Start(DownloadNetwork::Options options) {
    options.bobClockScale = "1";
    std::string why;
    if (!network_.Start(kFileSize, options, why)) return ::testing::AssertionFailure() << why;
    env_.emplace("VORN_HOME", network_.AliceHome());
    alice_.emplace(network_.AliceHome());
    testsupport::StartLogCapture();
    if (alice_->Start() != Service::StartResult::kStarted) {
      return ::testing::AssertionFailure() << testsupport::TakeLogCapture();
    }
    return ::testing::AssertionSuccess();
  }
  // Adds the task and waits until its file holds those bytes.
  bool Arrives(const std::string& url, const std::string& name, const std::string& md5, const std::string& bytes) {
    const std::string target = network_.AliceHome() + "/downloads/" + name;
    alice_->Downloads().AddTask({url}, target, "", md5, false);
    return WaitUntil([&] { return testsupport::ReadBytes(target) == bytes; }, 60000);
  }
  // Stops alice; what she and bob said.
  std::string Stop() {
    alice_->Stop();
    return "alice:\n" + testsupport::TakeLogCapture() + "\nbob:\n" + network_.Bob().Output();
  }

  DownloadNetwork network_;
  std::optional<testsupport::ScopedEnv> env_;
  std::optional<Service> alice_;
};

// A task may name the file's digest: a search result gives the real one, a peer's listing 32
// zeros for "none". Either way the file arrives whole (a task that took the zeros for the digest
// would drop every finished download as corrupt and fail).
TEST_F(AliceFromBob, AFileArrivesWholeWithItsDigestOrTheZerosOfAListing) {
  ASSERT_TRUE(Start({}));
  const std::string digest = FileQuickDigest(network_.SharedFile());
  ASSERT_EQ(digest.size(), 32u);
  std::vector<std::string> missing;
  for (const auto& [name, md5] : {std::pair<std::string, std::string>{"digest.bin", digest},
                                  std::pair<std::string, std::string>{"zeros.bin", std::string(32, '0')}}) {
    if (!Arrives(DownloadNetwork::FileUrl(), name, md5, network_.FileBytes())) missing.push_back(name);
  }
  const std::string console = Stop();
  EXPECT_TRUE(missing.empty()) << testing::PrintToString(missing) << " did not arrive:\n" << console;
}

// Bob sends under his limit and, after a run, sleeps for it before he reads what comes: alice,
// done with one file, links to him again at once for the next, and he serves her (the session of
// her earlier link, whose STOP and CLOSE he has not read yet, no longer holds her admission).
TEST_F(AliceFromBob, ADownloaderThatLinksAgainAtOnceIsServed) {
  constexpr uint64_t kNextSize = 300u * 1000;
  DownloadNetwork::Options options;
  options.limitBps = 256u * 1024;  // the megabyte takes him about four seconds
  options.moreFiles.emplace_back("films/next.bin", kNextSize);
  ASSERT_TRUE(Start(options));
  const bool first = Arrives(DownloadNetwork::FileUrl(), "ten.bin", "", network_.FileBytes());
  const bool next =
      first && Arrives("vorn://010002/films/next.bin", "next.bin", "", testsupport::PatternFile(kNextSize));
  const std::string console = Stop();
  ASSERT_TRUE(first) << console;
  EXPECT_TRUE(next) << console;
}

// Opens count TCP connections to 127.0.0.1:port (none of which says anything), then closes them
// all; false when none could be opened.
bool OpenAndClose(uint16_t port, int count) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<int> open;
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) break;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      ::close(fd);
      continue;
    }
    open.push_back(fd);
  }
  for (int fd : open) ::close(fd);
  return !open.empty();
}

// While alice downloads from bob one file after another, connections open and close on bob's
// peer port by the hundred (more than his file server keeps waiting for their first frame, so his
// own downloader's links are closed as soon as they are accepted too): each of alice's tasks ends,
// complete or failed, none hangs linking, and once the flood is over a new download from bob
// starts and arrives whole. The flood is bounded.
TEST(DownloadEndToEnd, AConnectionFloodOnTheUploadersPortLeavesNoTaskHanging) {
  constexpr int kFloodRounds = 40;
  constexpr int kFloodWidth = 150;  // beyond the 64 connections bob keeps waiting
  constexpr uint64_t kSmall = 400u * 1000;
  DownloadNetwork network;
  DownloadNetwork::Options options;
  options.bobClockScale = "1";
  for (int i = 0; i < 4; ++i) options.moreFiles.emplace_back("films/f" + std::to_string(i) + ".bin", kSmall);
  std::string why;
  ASSERT_TRUE(network.Start(kSmall, options, why)) << why;
  testsupport::ScopedEnv env("VORN_HOME", network.AliceHome());
  Service alice(network.AliceHome());
  testsupport::StartLogCapture();
  ASSERT_EQ(alice.Start(), Service::StartResult::kStarted) << testsupport::TakeLogCapture();

  std::atomic<bool> floodOver{false};
  std::atomic<int> rounds{0};
  std::thread flood([&] {
    for (int i = 0; i < kFloodRounds && !floodOver.load(); ++i) {
      if (OpenAndClose(network.BobPeerPort(), kFloodWidth)) ++rounds;
    }
  });
  std::vector<std::string> stuck;
  for (int i = 0; i < 4; ++i) {
    const std::string target = network.AliceHome() + "/downloads/f" + std::to_string(i) + ".bin";
    alice.Downloads().AddTask({"vorn://010002/films/f" + std::to_string(i) + ".bin"}, target, "", "", false);
    const bool ended = WaitUntil(
        [&] {
          DownloadStateRecord record;
          return alice.Downloads().SetupsIdle() && !alice.Downloads().TaskRecord(target, record);
        },
        // A source still linking fails after a minute of alice's clock, which runs at real time.
        90000);
    if (!ended) stuck.push_back(target);
  }
  floodOver = true;
  flood.join();

  // After the flood a download from bob starts and arrives whole.
  const std::string target = network.Target();
  alice.Downloads().AddTask({DownloadNetwork::FileUrl()}, target, "", "", false);
  const bool done = WaitUntil([&] { return testsupport::ReadBytes(target) == network.FileBytes(); }, 60000);
  alice.Stop();
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_GT(rounds.load(), 0) << "no flood reached bob";
  EXPECT_TRUE(stuck.empty()) << stuck.size() << " tasks never ended:\n" << console;
  EXPECT_TRUE(done) << "the download after the flood did not arrive:\n"
                    << console << "\nbob:\n"
                    << network.Bob().Output();
}

}  // namespace
