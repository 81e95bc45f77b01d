// The node's own handling of peer messages: answers go back the way the request came, server
// notices count only when the server relayed them, addresses peers name are checked, chats with
// forbidden words never reach the user interface, and the answer pool drops beyond its bound.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/messages/site_lists.h"
#include "service/node/answer_pool.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/temp_dir.h"

using namespace svcxml;
using namespace nodetest;

namespace {

constexpr uint32_t kPeer = 2002;

class DispatchTest : public NodeFixture {
 protected:
  void OpenDispatchingNode(uint16_t cardPort = 0) {
    config.Set("Card", MakeCardText(kMyUid, kLoopback, cardPort));
    shares.marker = home / "punish.txt";
    NodeLinks links = Links();
    links.dispatch = nullptr;  // the node's own
    MakeNode(links);
    node->SetBindAddress("127.0.0.1");
    ASSERT_TRUE(node->OpenSocket(true));
  }
  // Makes the peer known to the node at the endpoint's address.
  void KnowPeer(uint32_t uid, const UdpEndpoint& at) {
    PeerRecordPtr record = node->AllocPeerRecord();
    record->Locked([&](PeerState& peer) {
      peer.uid = uid;
      peer.ip = kLoopback;
      peer.port = at.Port();
      peer.version = 2;
    });
    node->InsertPeer(uid, record);
  }
  // A request straight from the peer's endpoint, or relayed through the server's.
  // Requests travel packed; answers and notices as text (their fields need not fill a kind).
  void Send(bool relayed, uint32_t reqNo, const std::string& cnt, const std::string& msgTp = "ToSvr") {
    const std::string text = Envelope(kPeer, kMyUid, reqNo, cnt, msgTp);
    const NetAddress from = relayed ? function.Address() : peer.Address();
    if (msgTp == "ToSvr") {
      DeliverPacked(from, text);
    } else {
      Deliver(from, text);
    }
  }
  // The messages of one kind an endpoint gets within the time.
  std::vector<Datagram> ReceiveKind(UdpEndpoint& at, uint8_t type, size_t count, int waitMs = 3000) {
    std::vector<Datagram> found;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (found.size() < count && std::chrono::steady_clock::now() < until) {
      auto datagram = at.Receive(100);
      if (datagram && datagram->Type() == type) found.push_back(*datagram);
    }
    return found;
  }
  size_t UiTextsHolding(const std::string& part) {
    size_t n = 0;
    for (const std::string& text : ui.Texts()) n += text.find(part) != std::string::npos;
    return n;
  }

  testsupport::TempDir home;
  UdpEndpoint peer;
};

struct RouteCase {
  const char* fun;
  uint8_t answerType;
};

class AnswerRouteTest : public DispatchTest, public ::testing::WithParamInterface<std::tuple<RouteCase, bool>> {};

TEST_P(AnswerRouteTest, GoesBackTheWayTheRequestCame) {
  const auto [kind, relayed] = GetParam();
  OpenDispatchingNode();
  // The table knows the peer elsewhere: neither route may follow it.
  UdpEndpoint elsewhere;
  KnowPeer(kPeer, elsewhere);
  Send(relayed, 500, XmlMakeElement("Fun", kind.fun) + XmlMakeElement("SID", "7") + XmlMakeElement("Path", "/a.mp3"));
  UdpEndpoint& expected = relayed ? function : peer;
  const std::vector<Datagram> answers = ReceiveKind(expected, kind.answerType, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(XmlGetValue(answers[0].Text(), "ToUID"), UIntToString(kPeer));
  EXPECT_TRUE(ReceiveKind(elsewhere, kind.answerType, 1, 300).empty());
  if (relayed) {
    EXPECT_TRUE(ReceiveKind(peer, kind.answerType, 1, 300).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnswerRouteTest,
                         ::testing::Combine(::testing::Values(RouteCase{"ReqDescribe", VORN_MSG_ACK_DESCRIBE},
                                                              RouteCase{"ReqDir", VORN_MSG_ACK_DIR},
                                                              RouteCase{"ReqFileMd5", VORN_MSG_ACK_FILE_MD5}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).fun) +
                                  (std::get<1>(info.param) ? "Relayed" : "Direct");
                         });

TEST_F(DispatchTest, ListingPartsCarryTheSameHeadAndTotal) {
  OpenDispatchingNode();
  platform::GetClock().SetScale(1000);  // the half-second pauses between parts
  shares.parts = {XmlMakeElement("R0", "x"), XmlMakeElement("R1", "y"),
                  XmlMakeElement("R2", "z") + XmlMakeElement("BadFileNum", "0")};
  Send(false, 501, XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "9") + XmlMakeElement("Path", "/music") +
                       XmlMakeElement("Recursive", "1"));
  const std::vector<Datagram> parts = ReceiveKind(peer, VORN_MSG_ACK_DIR, 3);
  ASSERT_EQ(parts.size(), 3u);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string text = parts[i].Text();
    EXPECT_EQ(XmlGetValue(text, "Total"), "3");
    EXPECT_EQ(XmlGetValue(text, "SID"), "9");
    EXPECT_EQ(XmlGetValue(text, "Path"), "/music");
    EXPECT_EQ(XmlGetValue(text, "Recursive"), "1");
    EXPECT_TRUE(XmlFindElement(XmlGetValue(text, "DirList"), "R" + std::to_string(i))) << text;
  }
}

TEST_F(DispatchTest, RefusedPathsGetNoAnswer) {
  OpenDispatchingNode();
  const char* paths[] = {"/../etc", "/a<Card/>", "/<Fun>ReqQueue</Fun>"};
  uint32_t reqNo = 600;
  for (const char* path : paths) {
    Send(false, reqNo++, XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "1") + XmlMakeElement("Path", path));
    Send(false, reqNo++, XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("SID", "1") + XmlMakeElement("Path", path));
  }
  for (const Datagram& datagram : peer.Drain(500)) {
    EXPECT_TRUE(datagram.Type() != VORN_MSG_ACK_DIR && datagram.Type() != VORN_MSG_ACK_FILE_MD5) << datagram.Text();
  }
}

TEST_F(DispatchTest, ChatWithAForbiddenWordNeverReachesTheUserInterface) {
  OpenDispatchingNode();
  Send(true, 700, XmlMakeElement("Text", "hello there"), "Chat");
  Send(true, 701, XmlMakeElement("Text", "some badword here"), "Chat");
  Send(false, 702, XmlMakeElement("Text", "badword again"), "Chat");
  Send(true, 703, XmlMakeElement("Text", "badword"), "AddFriend");
  EXPECT_EQ(UiTextsHolding("hello there"), 1u);
  EXPECT_EQ(UiTextsHolding("<MsgTp>Chat</MsgTp>"), 1u);
  EXPECT_EQ(UiTextsHolding("<MsgTp>AddFriend</MsgTp>"), 1u);
  for (const std::string& text : ui.Texts()) {
    EXPECT_EQ(text.rfind("<Cmd>MSG</Cmd>\n<UID>2002</UID>\n<MSG>", 0), 0u) << text;
  }
}

TEST_F(DispatchTest, AckDirListingIsFilteredOnce) {
  OpenDispatchingNode();
  const std::string list = XmlMakeElement("R0", XmlMakeElement("RN", "x.blk")) +
                           XmlMakeElement("R1", XmlMakeElement("RN", "x.map")) +
                           XmlMakeElement("R2", XmlMakeElement("RN", "badword.mp3")) +
                           XmlMakeElement("R3", XmlMakeElement("RN", "good.mp3"));
  Send(true, 800, XmlMakeElement("SID", "1") + XmlMakeElement("DirList", list), "AckDir");
  const std::vector<std::string> texts = ui.Texts();
  ASSERT_EQ(texts.size(), 1u);
  const std::string shown = XmlGetValue(texts[0], "DirList");
  EXPECT_EQ(shown, XmlMakeElement("R3", XmlMakeElement("RN", "good.mp3")) + XmlMakeElement("BadFileNum", "1"));
}

TEST_F(DispatchTest, PunishWritesTheMarkerOnlyWhenTheServerRelayedIt) {
  OpenDispatchingNode();
  Send(false, 900, XmlMakeElement("who", "1001"), "Punish");  // from a peer: nothing
  EXPECT_FALSE(node->IsPunished());
  EXPECT_FALSE(platform::FileExists(shares.marker));

  Send(true, 901, XmlMakeElement("who", "1001"), "Punish");
  EXPECT_TRUE(node->IsPunished());
  std::string written;
  ASSERT_TRUE(platform::ReadWholeFile(shares.marker, written));
  ASSERT_FALSE(written.empty());
  EXPECT_EQ(written.back(), '\0');
  EXPECT_NE(written.find("<MsgTp>Punish</MsgTp>"), std::string::npos);
  EXPECT_EQ(written.find('\0'), written.size() - 1);

  Send(false, 902, XmlMakeElement("who", "1001"), "UnPunish");  // from a peer: nothing
  EXPECT_TRUE(node->IsPunished());
  Send(true, 903, XmlMakeElement("who", "1001"), "UnPunish");
  EXPECT_FALSE(node->IsPunished());
  EXPECT_FALSE(platform::FileExists(shares.marker));
}

TEST_F(DispatchTest, PushdownStartsADownloadInTheCacheFolderOnlyFromTheServer) {
  OpenDispatchingNode();
  UdpEndpoint source;
  KnowPeer(3003, source);  // known with an address: no query needed
  auto pushdown = [](const std::string& name) {
    return XmlMakeElement("peersNum", "1") + XmlMakeElement("MD5", "0123456789abcdef0123456789abcdef") +
           XmlMakeElement("FILENAME", name) + XmlMakeElement("URLS", XmlMakeElement("URL", "vorn://3003/a/b.mp3"));
  };
  Send(false, 1000, pushdown("b.mp3"), "Pushdown");  // from a peer
  node->OnPushdown(Envelope(0, kMyUid, 1, pushdown("../b.mp3"), "Pushdown"));  // not a plain name
  {
    std::lock_guard<std::mutex> guard(transfers.lock);
    EXPECT_TRUE(transfers.tasks.empty());
  }
  Send(true, 1001, pushdown("b.mp3"), "Pushdown");
  std::lock_guard<std::mutex> guard(transfers.lock);
  ASSERT_EQ(transfers.tasks.size(), 1u);
  EXPECT_EQ(transfers.tasks[0].localPath, "/share/.tmp/b.mp3");
  EXPECT_EQ(transfers.tasks[0].urls, std::vector<std::string>{"vorn://3003/a/b.mp3"});
  EXPECT_EQ(transfers.tasks[0].md5, "0123456789abcdef0123456789abcdef");
}

struct AddressCase {
  const char* name;
  uint32_t ip;
  bool known;
  bool sent;
};

class PassiveAddressTest : public DispatchTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(PassiveAddressTest, SendsOnlyToAKnownPeersUsableAddress) {
  const AddressCase c = GetParam();
  OpenDispatchingNode(0);  // behind a gateway: Passive is answered
  if (c.known) KnowPeer(kPeer, peer);
  const std::string ip = UIntToString(c.ip);
  const std::string port = UIntToString(peer.Port());
  Send(true, 1100, XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", "5") + XmlMakeElement("IP", ip) +
                       XmlMakeElement("Port", port));
  Send(true, 1101, XmlMakeElement("Fun", "ReqTraversal") + XmlMakeElement("PublicIP", ip) +
                       XmlMakeElement("PublicPort", port));
  bool answered = false;
  for (const Datagram& datagram : peer.Drain(300)) answered |= datagram.Text().find("AckPassive") != std::string::npos;
  EXPECT_EQ(answered, c.sent);
  std::lock_guard<std::mutex> guard(transfers.lock);
  EXPECT_EQ(transfers.connects.size(), c.sent ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Addresses, PassiveAddressTest,
                         ::testing::Values(AddressCase{"KnownPeer", kLoopback, true, true},
                                           AddressCase{"UnknownPeer", kLoopback, false, false},
                                           AddressCase{"AnyAddress", 0, true, false},
                                           AddressCase{"Multicast", 0xE0000001, true, false},
                                           AddressCase{"Broadcast", 0xFFFFFFFF, true, false},
                                           AddressCase{"OtherThanKnown", 0x0A000001, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The downloader's PassiveConn comes through the heartbeat server: the uploader connects back to
// the address the server gave for the sender. From a sender it does not know, nothing happens.
TEST_F(DispatchTest, PassiveConnConnectsBackToTheSendersKnownAddress) {
  OpenDispatchingNode(0);
  Send(true, 1199, XmlMakeElement("Fun", "PassiveConn") + XmlMakeElement("Port", "3999"));  // unknown sender
  KnowPeer(kPeer, peer);
  Send(true, 1200, XmlMakeElement("Fun", "PassiveConn") + XmlMakeElement("Port", "4000"));  // relayed
  Send(false, 1201, XmlMakeElement("Fun", "PassiveConn") + XmlMakeElement("Port", "4001"));
  std::lock_guard<std::mutex> guard(transfers.lock);
  ASSERT_EQ(transfers.connects.size(), 2u);
  EXPECT_EQ(transfers.connects[0], NetAddress::SetHostOrder(kLoopback, 4000));
  EXPECT_EQ(transfers.connects[1], NetAddress::SetHostOrder(kLoopback, 4001));
}

TEST_F(DispatchTest, FindUsersAppliesTheInfoList) {
  OpenDispatchingNode();
  std::thread server([this] {
    auto request = function.Receive(3000);
    if (!request || request->Type() != VORN_MSG_GOOD_SITE) return;
    VornMsgAckReqSites info;
    info.onlineNum = 5;
    info.onlineClientNum = 4;
    for (uint32_t uid : {3001u, 3002u}) {
      VornSiteInfo site;
      site.uid = uid;
      site.name = "site";
      site.ip = kLoopback;
      site.port = 4000;
      site.state = 64;
      info.sites.push_back(site);
    }
    info.m_head.m_size = static_cast<uint16_t>(9 + 48 * info.sites.size());
    VornMsgDatagram datagram;
    info.Pack(datagram);
    function.SendBytes(request->from, std::vector<uint8_t>(datagram.begin(), datagram.end()));
  });
  std::string reply;
  EXPECT_TRUE(node->FindUsers("GoodSite", reply));
  server.join();
  EXPECT_EQ(XmlGetValue(reply, "OnlineNum"), "5");
  EXPECT_EQ(XmlGetValue(reply, "OnlineClientNum"), "4");
  EXPECT_TRUE(XmlFindElement(XmlGetValue(reply, "InfoList"), "3001")) << reply;
  EXPECT_TRUE(XmlFindElement(XmlGetValue(reply, "InfoList"), "3002")) << reply;
  EXPECT_NE(node->FindPeerSlot(3001), nullptr);
  EXPECT_NE(node->FindPeerSlot(3002), nullptr);
}

TEST_F(DispatchTest, SelfInfoCarriesTheCardStateAndSearchAddresses) {
  OpenDispatchingNode(4000);
  const std::string text = node->GetSelfInfo();
  EXPECT_EQ(XmlGetValue(text, "ONLINESTATE"), UIntToString(kLoginDone));
  EXPECT_EQ(XmlGetValue(text, "UID"), UIntToString(kMyUid));
  EXPECT_EQ(XmlGetValue(text, "SERVERPORT"), "4000");
  EXPECT_EQ(XmlGetValue(text, "SearchCGI"), "http://search.example/s");
  EXPECT_EQ(XmlGetValue(text, "Md5SearchCGI"), "http://search.example/m");
}

TEST(AnswerPoolTest, DropsBeyondItsQueue) {
  AnswerPool pool(1, 1);
  std::mutex lock;
  std::condition_variable changed;
  bool release = false;
  bool started = false;
  std::atomic<int> done{0};
  ASSERT_TRUE(pool.Submit([&] {
    std::unique_lock<std::mutex> guard(lock);
    started = true;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
    ++done;
  }));
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return started; });
  }
  EXPECT_TRUE(pool.Submit([&] { ++done; }));   // waits in the queue
  EXPECT_FALSE(pool.Submit([&] { ++done; }));  // dropped
  EXPECT_EQ(pool.Dropped(), 1u);
  {
    std::lock_guard<std::mutex> guard(lock);
    release = true;
  }
  changed.notify_all();
  ASSERT_TRUE(Eventually([&] { return done.load() == 2; }));
  pool.Stop();
  EXPECT_FALSE(pool.Submit([] {}));
}

}  // namespace
