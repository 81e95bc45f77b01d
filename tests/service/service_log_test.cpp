// The real VornSvr program's log, written as the run command and the desktop program have it
// written (its output appended to the program folder's VornSvr.log): a peer that floods the service
// cannot fill the disk through it. What a flood brings about is written cut and once a minute with
// its count; and the file stays under its bound (moved aside to VornSvr.log.1, one old file kept).

#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "tests/service/command_test_support.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/service/quiet_program_folder.h"
#include "tests/support/free_port.h"
#include "tests/support/log_capture.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

using servicetest::ReadBytes;
using servicetest::ServiceOutput;
using servicetest::ServiceProcess;
using servicetest::WaitUntil;

constexpr uint32_t kAlice = 10001;
constexpr uint32_t kStranger = 777777;  // a user id the service has never heard of
constexpr uint32_t kProber = 777778;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t LongestLine(const std::string& text) {
  size_t longest = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
  return longest;
}

// Alice's service logged in to the local network, its output appended to her folder's
// VornSvr.log, and her program linked to it (a command link that reads what the service tells
// it, as the desktop program's does).
class ServiceLogFlood : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  }
  void TearDown() override {
    stop = true;
    if (reader.joinable()) reader.join();
    SetDevnetLogSink(nullptr);
  }

  void StartLinked() {
    ASSERT_TRUE(devnet.Start({}));
    settings.peerPort = testsupport::FreePort(SOCK_DGRAM);
    settings.adminPort = testsupport::FreePort(SOCK_STREAM);
    std::string error;
    testsupport::StartLogCapture();
    ASSERT_TRUE(devnet.WriteServiceFolder(home.path(), *devnet.Accounts().FindByUid(kAlice), settings, error)) << error;
    testsupport::TakeLogCapture();
    // The clock 20 times as fast: a minute of the log's counts passes in 3 s. No debug lines, as a
    // user's service writes none.
    service = std::make_unique<ServiceProcess>(home.path(), log, "20", std::vector<std::string>{},
                                               ServiceOutput{.append = true, .debugLines = false, .environment = {}});
    ASSERT_TRUE(service->Started());
    ASSERT_TRUE(WaitUntil([&] { return devnet.Heartbeat().OnlineUsers().count(kAlice) == 1; })) << ReadBytes(log);
    ASSERT_TRUE(program.Connect(settings.adminPort));
    ASSERT_TRUE(program.SendCookie(home.path()));
    reader = std::thread([this] {
      while (!stop) program.Receive(200);
    });
  }

  NetAddress ServiceAddress() const { return NetAddress::SetHostOrder(nodetest::kLoopback, settings.peerPort); }

  // Once the service has handled what was sent before: rounds of eight numbered datagrams (one
  // for each of its workers, to whose queues datagrams are dealt in turn) until every one of a
  // round is acknowledged.
  bool WorkedThrough() {
    nodetest::UdpEndpoint prober;
    uint32_t reqNo = 1;
    return WaitUntil([&] {
      std::set<std::string> waiting;
      for (int i = 0; i < 8; ++i, ++reqNo) {
        waiting.insert(UIntToString(reqNo));
        prober.SendText(ServiceAddress(), XmlMakeElement("UID", UIntToString(kProber)) +
                                              XmlMakeElement("ReqNo", UIntToString(reqNo)) +
                                              XmlMakeElement("Cmd", "Probe"));
      }
      while (!waiting.empty()) {
        const std::optional<nodetest::Datagram> answer = prober.Receive(2000);
        if (!answer) return false;
        waiting.erase(XmlGetValue(answer->Text(), "AckNo"));
      }
      return true;
    });
  }

  Devnet devnet;
  testsupport::TempDir home;
  const std::string log = home / "VornSvr.log";
  ServiceFolderSettings settings;
  std::unique_ptr<ServiceProcess> service;
  commandtest::LinkClient program;
  std::atomic<bool> stop{false};
  std::thread reader;
};

// A bounded flood: answers of 6.7 KB nobody asked for, from a user id the service never heard of,
// beside listing requests for long paths and datagrams that do not decode, while a program is
// linked. Each line it brings about is written once a minute, cut to a few hundred bytes, and its
// count follows once the minute is over (the answers, which nobody asked for, are dropped with a
// count of their own): the log grows by kilobytes, where each datagram's text went in whole (twice
// for the answers) before.
TEST_F(ServiceLogFlood, AFloodOfDatagramsGrowsTheLogByLittle) {
  StartLinked();
  if (HasFatalFailure()) return;
  const size_t before = ReadBytes(log).size();
  // A listing of names that do not compress: the packed answer is 6.7 KB as it goes.
  auto answerWith = [](uint32_t reqNo, const std::string& listing) {
    return nodetest::Envelope(kStranger, kAlice, reqNo,
                              XmlMakeElement("SID", "5") + XmlMakeElement("Recursive", "0") +
                                  XmlMakeElement("LocalPath", "D:\\x") + XmlMakeElement("Path", "/") +
                                  XmlMakeElement("Total", "1") + XmlMakeElement("DirList", listing),
                              "AckDir");
  };
  std::string listing;
  uint32_t seed = 1;
  while (nodetest::Packed(answerWith(1, listing)).size() < 6700) {
    for (int i = 0; i < 100; ++i) {
      seed = seed * 1103515245 + 12345;
      listing += static_cast<char>('a' + (seed >> 16) % 26);
    }
    listing += ".mp3|";
  }
  std::vector<uint8_t> undecodable(40, 0x5A);  // an AckQueue head with a body of the wrong length
  undecodable[0] = 0xD2;
  undecodable[1] = 0xE5;
  undecodable[2] = 2;
  undecodable[3] = VORN_MSG_ACK_QUEUE;
  const std::string longPath = "/" + std::string(6000, 'p');

  constexpr int kEach = 800;
  nodetest::UdpEndpoint stranger;
  uint32_t reqNo = 1;
  size_t sent = 0;
  for (int i = 0; i < kEach; ++i) {
    const std::string answer = answerWith(reqNo++, listing);
    const std::string request =
        nodetest::Envelope(kStranger, kAlice, reqNo++,
                           XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "6") +
                               XmlMakeElement("Path", longPath) + XmlMakeElement("Recursive", "0"),
                           "ToSvr");
    stranger.SendPacked(ServiceAddress(), answer);
    stranger.SendPacked(ServiceAddress(), request);
    stranger.SendBytes(ServiceAddress(), undecodable);
    sent += nodetest::Packed(answer).size() + nodetest::Packed(request).size() + undecodable.size();
  }
  ASSERT_GT(sent, 8u << 20);
  ASSERT_TRUE(WorkedThrough()) << ReadBytes(log).substr(before, 4000);

  const std::string flood = ReadBytes(log).substr(before);
  EXPECT_LT(flood.size(), 64u << 10) << "of " << sent << " bytes sent:\n" << flood.substr(0, 4000);
  EXPECT_LE(LongestLine(flood), 1024u) << flood.substr(0, 4000);
  for (const std::string& line : {std::string("recv....:\"<Cnt>"), std::string("AckDir nobody asked for were dropped"),
                                  GBK("请求目录 \"/ppppp"), GBK("消息长度不对，解包成AckQueueMsg失败")}) {
    EXPECT_TRUE(Contains(flood, line)) << line << "\n" << flood.substr(0, 4000);
  }
  EXPECT_TRUE(Contains(flood, "... (" + std::to_string(longPath.size()) + " bytes)")) << "the path is cut";

  // Two more answers once the flood is over: the second at least is counted, and its count comes
  // once its minute is over, though no line comes after it.
  const size_t quiet = ReadBytes(log).size();
  for (int i = 0; i < 2; ++i) stranger.SendPacked(ServiceAddress(), answerWith(reqNo++, listing));
  ASSERT_TRUE(WorkedThrough());
  std::string after;
  EXPECT_TRUE(WaitUntil([&] {
    after = ReadBytes(log).substr(quiet);
    std::istringstream lines(after);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("recv....:", 0) == 0 && Contains(line, " more like it in the last minute")) return true;
    }
    return false;
  })) << after;
}

// Past its bound the log is moved aside to VornSvr.log.1 and a new one begun: at the start, when
// a run before left it past the bound, and as the service writes. One old file is kept, and the
// new one is the user's alone.
TEST(ServiceLog, TheLogIsMovedAsideAtItsBoundAndOneOldFileIsKept) {
  testsupport::TempDir home;
  const servicetest::QuietProgramFolder folder(home.path());
  ASSERT_TRUE(folder.Ready());
  const std::string log = home / "VornSvr.log";
  const std::string aside = home / "VornSvr.log.1";
  std::string old;
  while (old.size() < 10000) old += "a line of an earlier run\n";
  std::ofstream(log, std::ios::binary) << old;
  const std::string waiting = GBK("读不到用户ID");  // written every 5 s of clock time while no user is set

  {
    // In real time with a bound the few lines of the test's seconds never reach.
    ServiceProcess service(home.path(), log, "1", {},
                           ServiceOutput{.append = true, .debugLines = false, .environment = {"VORN_LOG_BYTES=8000"}});
    ASSERT_TRUE(service.Started());
    ASSERT_TRUE(WaitUntil([&] { return Contains(ReadBytes(log), waiting); })) << ReadBytes(log);
    EXPECT_EQ(ReadBytes(aside), old) << "moved aside at the start, whole";
    EXPECT_FALSE(Contains(ReadBytes(log), "earlier run"));
    struct stat st {};
    ASSERT_EQ(::stat(log.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    service.Signal(SIGTERM);
    ASSERT_TRUE(service.WaitForExit().has_value());
  }
  {
    // 200 times as fast, with a bound a few lines pass.
    constexpr size_t kBound = 300;
    ServiceProcess service(home.path(), log, "200", {},
                           ServiceOutput{.append = true, .debugLines = false, .environment = {"VORN_LOG_BYTES=300"}});
    ASSERT_TRUE(service.Started());
    // The lines of the first run went aside in their turn, replacing the earlier run's.
    ASSERT_TRUE(WaitUntil([&] {
      const std::string moved = ReadBytes(aside);
      return Contains(moved, waiting) && !Contains(moved, "earlier run");
    })) << ReadBytes(aside);
    const std::string now = ReadBytes(log);
    const std::string moved = ReadBytes(aside);
    // Moved once past the bound: by at most the line that passed it.
    EXPECT_LE(moved.size(), kBound + LongestLine(moved) + 1) << moved;
    EXPECT_LE(now.size(), kBound + LongestLine(now) + 1) << now;
    EXPECT_FALSE(std::filesystem::exists(aside + ".2"));
    service.Signal(SIGTERM);
    ASSERT_TRUE(service.WaitForExit().has_value());
  }
}

}  // namespace
