// A real VornSvr with a share root, logged in to the local network, and a scripted peer (a test
// UDP socket speaking the packed format) that browses it: straight to the service's peer port, and
// through the heartbeat stand-in's relay. The peer gets the listing of "/" and of a sub-folder in
// parts with the right Total, and a file's quick digest; paths that leave the shares ("/../", the
// private folder, "\\", "//") are answered as a missing folder, and a digest of one, or of a path
// not from the root of the shares, is the empty one.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "tests/support/log_capture.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/transfer/file_quick_digest.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/service_process.h"
#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;

namespace {

using nodetest::Datagram;
using nodetest::UdpEndpoint;
using servicetest::ServiceProcess;
using servicetest::SetServiceConfig;
using servicetest::WaitUntil;

constexpr uint32_t kAlice = 10001;  // the service
constexpr uint32_t kBob = 10002;    // the scripted peer
constexpr uint32_t kLoopback = 0x7F000001;

void WriteFile(const std::string& path, size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  for (size_t i = 0; i < bytes; ++i) out.put(static_cast<char>('a' + i % 23));
}

class PeerRequests : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetDevnetLogSink([](const std::string&) {});
    share = home / "share";
    ASSERT_TRUE(platform::MakeDirs(share + "/sub"));
    ASSERT_TRUE(platform::MakeDirs(share + "/" + GBK("私有资源")));
    // Enough long names for a listing of several parts.
    for (int i = 0; i < 150; ++i) {
      WriteFile(share + "/shared-file-with-a-rather-long-name-number-" + std::to_string(1000 + i) + ".txt", 10);
    }
    WriteFile(share + "/song.mp3", 9000);
    WriteFile(share + "/sub/inner.txt", 100);
    WriteFile(share + "/" + GBK("私有资源") + "/secret.txt", 100);
  }
  void TearDown() override { SetDevnetLogSink(nullptr); }

  // Sends the request until an answer of the kind comes (the service may still be logging in),
  // then collects every part with that SID. The request keeps its number, so the service drops
  // repeats.
  std::map<uint32_t, std::string> Ask(UdpEndpoint& bob, const NetAddress& to, uint32_t reqNo, const std::string& cnt,
                                      uint8_t answerType, const std::string& sid, int waitMs) {
    std::map<uint32_t, std::string> answers;  // by request number
    const std::string request = nodetest::Envelope(kBob, kAlice, reqNo, cnt, "ToSvr");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    auto nextSend = std::chrono::steady_clock::now();
    size_t total = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (answers.empty() && std::chrono::steady_clock::now() >= nextSend) {
        bob.SendPacked(to, request);
        nextSend = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
      }
      std::optional<Datagram> datagram = bob.Receive(100);
      if (!datagram || !datagram->IsPacked()) continue;
      const std::string text = datagram->Text();
      const std::string number = XmlGetValue(text, "ReqNo");
      if (datagram->from.HostPort() == servicePort && !number.empty() && datagram->Type() != 0) {
        // Acknowledge what the service sent straight, so it stops sending it again.
        bob.SendPacked(datagram->from, XmlMakeElement("UID", UIntToString(kBob)) + XmlMakeElement("AckNo", number) +
                                           XmlMakeElement("ToUID", UIntToString(kAlice)));
      }
      if (datagram->Type() != answerType || XmlGetValue(text, "SID") != sid) continue;
      answers[StringToUInt(number)] = text;
      total = static_cast<size_t>(StringToUInt(XmlGetValue(text, "Total")));
      if (answerType != VORN_MSG_ACK_DIR || answers.size() >= total) break;
    }
    return answers;
  }

  testsupport::TempDir home;
  std::string share;
  uint16_t servicePort = 0;
};

TEST_P(PeerRequests, BrowseListingsAndDigestsButNothingOutsideTheShares) {
  const bool relayed = GetParam();
  Devnet devnet;
  for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  ASSERT_TRUE(devnet.Start({}));
  servicePort = testsupport::FreePort(SOCK_DGRAM);
  std::string error;
  testsupport::StartLogCapture();
  ASSERT_TRUE(devnet.WriteServiceFolder(home.path(), *devnet.Accounts().FindByUid(kAlice), servicePort, error))
      << error;
  testsupport::TakeLogCapture();
  ASSERT_TRUE(SetServiceConfig(home.path(), "PubRoot", share));

  ServiceProcess alice(home.path(), home / "service.out", "20");
  ASSERT_TRUE(alice.Started());
  ASSERT_TRUE(WaitUntil([&] { return devnet.Heartbeat().OnlineUsers().count(kAlice) == 1; })) << alice.Output();

  UdpEndpoint bob;
  const NetAddress function = NetAddress::SetHostOrder(kLoopback, devnet.Heartbeat().FunPort());
  const NetAddress card = NetAddress::SetHostOrder(kLoopback, devnet.Heartbeat().CardPort());
  bob.SendPacked(card, nodetest::LoopbackHeartbeat(kBob));
  ASSERT_TRUE(WaitUntil([&] { return devnet.Heartbeat().OnlineUsers().count(kBob) == 1; }));
  const NetAddress to = relayed ? function : NetAddress::SetHostOrder(kLoopback, servicePort);

  // The root: several parts, each with the same Total, together every file.
  const auto root = Ask(bob, to, 100,
                        XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "11") + XmlMakeElement("Path", "/") +
                            XmlMakeElement("Recursive", "0"),
                        VORN_MSG_ACK_DIR, "11", 20000);
  ASSERT_FALSE(root.empty()) << alice.Output();
  const std::string total = XmlGetValue(root.begin()->second, "Total");
  EXPECT_GT(StringToUInt(total), 1u);
  EXPECT_EQ(root.size(), StringToUInt(total));
  std::string allEntries;
  for (const auto& [number, text] : root) {
    EXPECT_EQ(XmlGetValue(text, "Total"), total);
    EXPECT_EQ(XmlGetValue(text, "Path"), "/");
    allEntries += XmlGetValue(text, "DirList");
  }
  EXPECT_NE(allEntries.find("song.mp3"), std::string::npos);
  EXPECT_NE(allEntries.find("number-1149.txt"), std::string::npos);
  EXPECT_EQ(allEntries.find("secret.txt"), std::string::npos);

  // A sub-folder: one part.
  const auto sub = Ask(bob, to, 101,
                       XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "12") + XmlMakeElement("Path", "/sub/") +
                           XmlMakeElement("Recursive", "0"),
                       VORN_MSG_ACK_DIR, "12", 10000);
  ASSERT_EQ(sub.size(), 1u);
  EXPECT_EQ(XmlGetValue(sub.begin()->second, "Total"), "1");
  EXPECT_NE(XmlGetValue(sub.begin()->second, "DirList").find("inner.txt"), std::string::npos);

  // A file's quick digest.
  const auto digest =
      Ask(bob, to, 102,
          XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("SID", "13") + XmlMakeElement("Path", "/song.mp3"),
          VORN_MSG_ACK_FILE_MD5, "13", 10000);
  ASSERT_EQ(digest.size(), 1u);
  EXPECT_EQ(XmlGetValue(digest.begin()->second, "FileMd5"), FileQuickDigest(share + "/song.mp3"));
  EXPECT_EQ(XmlGetValue(digest.begin()->second, "FileMd5").size(), 32u);

  // Outside the shares: the answer a missing folder or an unreadable file gets, nothing listed or
  // digested.
  const std::string privateFolder = "/" + GBK("私有资源") + "/";
  const std::string noSuchDir = "<RESULT>NOSUCHDIR</RESULT>\n<BadFileNum>0</BadFileNum>\n";
  uint32_t reqNo = 103;
  int sid = 14;
  for (const std::string& path : {std::string("/../"), privateFolder, std::string("\\"), std::string("//sub")}) {
    SCOPED_TRACE(path);
    const auto refused = Ask(bob, to, reqNo++,
                             XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", std::to_string(sid)) +
                                 XmlMakeElement("Path", path) + XmlMakeElement("Recursive", "0"),
                             VORN_MSG_ACK_DIR, std::to_string(sid), 10000);
    ++sid;
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(XmlGetValue(refused.begin()->second, "Total"), "1");
    EXPECT_EQ(XmlGetValue(refused.begin()->second, "DirList"), noSuchDir);
  }
  for (const std::string& path : {privateFolder + "secret.txt", std::string("song.mp3")}) {
    SCOPED_TRACE(path);
    const auto refused = Ask(
        bob, to, reqNo++,
        XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("SID", std::to_string(sid)) + XmlMakeElement("Path", path),
        VORN_MSG_ACK_FILE_MD5, std::to_string(sid), 10000);
    ++sid;
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(XmlGetValue(refused.begin()->second, "FileMd5"), "");
  }

  // Through the relay, the requests and every answer passed the stand-in.
  if (relayed) {
    EXPECT_GE(devnet.Heartbeat().Relayed(), static_cast<int>(root.size() + 4));
  }

  alice.Signal(SIGTERM);
  const std::optional<int> status = alice.WaitForExit();
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

INSTANTIATE_TEST_SUITE_P(Routes, PeerRequests, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Relayed" : "Direct"; });

}  // namespace
