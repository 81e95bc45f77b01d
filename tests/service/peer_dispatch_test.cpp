// The node's own handling of peer messages: answers go back the way the request came, server
// notices count only when the server relayed them, addresses peers name are checked, chats with
// forbidden words never reach the user interface, and the answer pool drops beyond its bound.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/messages/site_lists.h"
#include "service/node/answer_pool.h"
#include "service/node/peer_message_limit.h"
#include "tests/service/peer_node_test_support.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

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
  // Makes the peer known to the node at the endpoint's port (on the IP given), as the server's
  // InfoList would, in the form of the version.
  void KnowPeer(uint32_t uid, const UdpEndpoint& at, uint8_t version = 2, uint32_t ip = kLoopback) {
    PeerRecordPtr record = node->AllocPeerRecord();
    record->Locked([&](PeerState& peer) {
      peer.uid = uid;
      peer.ip = ip;
      peer.port = at.Port();
      peer.version = version;
      peer.routeState = kRoutePublic;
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
  // The messages of one kind an endpoint gets, up to count; fewer only when the rest did not come
  // within the bound.
  std::vector<Datagram> ReceiveKind(UdpEndpoint& at, uint8_t type, size_t count,
                                    int waitMs = testsupport::kWaitBoundMs) {
    std::vector<Datagram> found;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (found.size() < count && std::chrono::steady_clock::now() < until) {
      auto datagram = at.Receive(100);
      if (datagram && datagram->Type() == type) found.push_back(*datagram);
    }
    return found;
  }
  static size_t CountKind(const std::vector<Datagram>& datagrams, uint8_t type) {
    size_t n = 0;
    for (const Datagram& datagram : datagrams) n += datagram.Type() == type;
    return n;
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
  EXPECT_EQ(CountKind(elsewhere.Settled(), kind.answerType), 0u);
  if (relayed) {
    EXPECT_EQ(CountKind(peer.Settled(), kind.answerType), 0u);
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
  clock.SetScale(1000);  // the half-second pauses between parts
  shares.parts = {XmlMakeElement("R0", "x"), XmlMakeElement("R1", "y"),
                  XmlMakeElement("R2", "z") + XmlMakeElement("BadFileNum", "0")};
  Send(false, 501,
       XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "9") + XmlMakeElement("Path", "/music") +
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

// A refused ReqDir is answered as a missing folder and a refused ReqFileMd5 with the empty digest;
// an echoed text holding a tag goes back empty. Nothing else is sent: no datagram packed as
// another kind, no listing, no digest.
TEST_F(DispatchTest, RefusedRequestsGetTheMissingFolderAnswerAndNothingElse) {
  OpenDispatchingNode();
  const char* paths[] = {"/../etc", "etc/passwd", "/x<Fun>ReqFriend</Fun>", "/<Fun>ReqQueue</Fun>"};
  const std::vector<std::string> echoed = {"/../etc", "etc/passwd", "", ""};
  uint32_t reqNo = 600;
  for (size_t i = 0; i < std::size(paths); ++i) {
    const std::string sid = std::to_string(i + 1);
    Send(false, reqNo++,
         XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", sid) + XmlMakeElement("Path", paths[i]));
    Send(false, reqNo++,
         XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("SID", sid) + XmlMakeElement("Path", paths[i]));
  }
  std::map<std::string, std::string> dirs;     // by SID
  std::map<std::string, std::string> digests;  // by SID
  size_t acks = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(testsupport::kWaitBoundMs);
  while ((dirs.size() < std::size(paths) || digests.size() < std::size(paths) || acks < 2 * std::size(paths)) &&
         std::chrono::steady_clock::now() < until) {
    std::optional<Datagram> datagram = peer.Receive(100);
    if (!datagram) continue;
    const std::string text = datagram->Text();
    switch (datagram->Type()) {
      case VORN_MSG_ACK_NO:
        ++acks;
        break;
      case VORN_MSG_ACK_DIR:
        dirs[XmlGetValue(text, "SID")] = text;
        break;
      case VORN_MSG_ACK_FILE_MD5:
        digests[XmlGetValue(text, "SID")] = text;
        break;
      default:
        ADD_FAILURE() << "type " << int(datagram->Type()) << ": " << text;
    }
  }
  for (const Datagram& datagram : peer.Settled()) {
    if (datagram.Type() == VORN_MSG_ACK_NO) {
      ++acks;
    } else {
      ADD_FAILURE() << "nothing more: " << datagram.Text();
    }
  }
  EXPECT_EQ(acks, 2 * std::size(paths));
  ASSERT_EQ(dirs.size(), std::size(paths));
  ASSERT_EQ(digests.size(), std::size(paths));
  for (size_t i = 0; i < std::size(paths); ++i) {
    SCOPED_TRACE(paths[i]);
    const std::string& dir = dirs[std::to_string(i + 1)];
    EXPECT_EQ(XmlGetValue(dir, "DirList"), "<RESULT>NOSUCHDIR</RESULT>\n<BadFileNum>0</BadFileNum>\n") << dir;
    EXPECT_EQ(XmlGetValue(dir, "Total"), "1") << dir;
    EXPECT_EQ(XmlGetValue(dir, "Path"), echoed[i]) << dir;
    const std::string& digest = digests[std::to_string(i + 1)];
    EXPECT_TRUE(XmlFindElement(digest, "FileMd5")) << digest;
    EXPECT_EQ(XmlGetValue(digest, "FileMd5"), "") << digest;
    EXPECT_EQ(XmlGetValue(digest, "Path"), echoed[i]) << digest;
  }
}

// The other echoed texts of a text-form request: a bracketed SID or local path also refuses the
// request and goes back empty.
TEST_F(DispatchTest, BracketedSidOrLocalPathGoesBackEmpty) {
  OpenDispatchingNode();
  Deliver(peer.Address(), Envelope(kPeer, kMyUid, 620,
                                   XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "<Fun>ReqFriend</Fun>") +
                                       XmlMakeElement("Path", "/a.mp3"),
                                   "ToSvr"));
  Deliver(peer.Address(), Envelope(kPeer, kMyUid, 621,
                                   XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", "8") +
                                       XmlMakeElement("Path", "/a.mp3") + XmlMakeElement("LocalPath", "<Card/>"),
                                   "ToSvr"));
  Deliver(peer.Address(), Envelope(kPeer, kMyUid, 622,
                                   XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("SID", "<Card/>") +
                                       XmlMakeElement("Path", "/a.mp3"),
                                   "ToSvr"));
  std::vector<std::string> answers;
  for (const Datagram& datagram : peer.Settled()) {
    ASSERT_FALSE(datagram.IsPacked()) << "a text request is answered as text";
    const std::string text = datagram.Text();
    if (XmlFindElement(text, "AckNo")) continue;
    EXPECT_EQ(text.find("<Card"), std::string::npos) << text;
    EXPECT_EQ(text.find("ReqFriend"), std::string::npos) << text;
    answers.push_back(text);
  }
  ASSERT_EQ(answers.size(), 3u);
  for (const std::string& text : answers) {
    if (XmlGetValue(text, "MsgTp") == "AckDir") {
      EXPECT_EQ(XmlGetValue(text, "DirList"), "<RESULT>NOSUCHDIR</RESULT>\n<BadFileNum>0</BadFileNum>\n") << text;
    } else {
      EXPECT_EQ(XmlGetValue(text, "MsgTp"), "AckFileMd5") << text;
      EXPECT_EQ(XmlGetValue(text, "FileMd5"), "") << text;
      EXPECT_EQ(XmlGetValue(text, "SID"), "") << text;
    }
  }
}

// The node's NAT record goes out with the public address of its card, also before the detection or
// the server has told the record one.
TEST_F(DispatchTest, NatInfoAnswerCarriesTheCardsPublicAddress) {
  OpenDispatchingNode();
  ASSERT_EQ(nat.publicIp.load(), 0u);
  Send(true, 650, XmlMakeElement("Fun", "ReqNatInfo"));
  const std::vector<Datagram> answers = ReceiveKind(function, VORN_MSG_ACK_NAT_INFO, 1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(XmlGetValue(answers[0].Text(), "PublicIP"), UIntToString(kLoopback)) << answers[0].Text();
  EXPECT_EQ(nat.publicIp.load(), kLoopback);
}

// An answer to a datagram's source takes that datagram's form, whatever form the user's record
// holds; the datagram does not move the recorded address.
TEST_F(DispatchTest, AnswersTakeTheFormOfTheRequestNotOfTheUsersRecord) {
  for (const bool recordPacked : {true, false}) {
    SCOPED_TRACE(recordPacked ? "packed record, text request" : "text record, packed request");
    OpenDispatchingNode();
    KnowPeer(kPeer, peer, recordPacked ? 2 : 1);
    UdpEndpoint moved;  // the same user after a restart on another port
    uint32_t reqNo = 660;
    for (const char* fun : {"ReqDescribe", "ReqFileMd5"}) {
      const std::string text =
          Envelope(kPeer, kMyUid, reqNo++,
                   XmlMakeElement("Fun", fun) + XmlMakeElement("SID", "3") + XmlMakeElement("Path", "/a.mp3"), "ToSvr");
      if (recordPacked) {
        Deliver(moved.Address(), text);
      } else {
        DeliverPacked(moved.Address(), text);
      }
    }
    size_t answers = 0;
    for (const Datagram& datagram : moved.Settled()) {
      const std::string text = datagram.Text();
      if (text.find("AckDescribe") == std::string::npos && text.find("AckFileMd5") == std::string::npos) continue;
      ++answers;
      EXPECT_EQ(datagram.IsPacked(), !recordPacked) << text;
    }
    EXPECT_EQ(answers, 2u);
    const PeerState record = node->FindPeerSlot(kPeer)->Snapshot();
    EXPECT_EQ(record.port, peer.Port()) << "the recorded address stays";
    EXPECT_EQ(record.version, recordPacked ? 2 : 1);
    node->Stop();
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

// A peer that floods the user with chats and notices has the limit's number go through in a
// window and the rest dropped, with a count on the console when the window has ended; another
// peer's chats pass meanwhile, and the next window lets the first through again.
TEST_F(DispatchTest, APeerThatFloodsTheUserIsCutAtTheLimitWithACount) {
  OpenDispatchingNode();
  constexpr uint32_t kOther = 2003;
  const uint32_t limit = PeerMessageLimit::kMaxPerWindow;
  testsupport::StartLogCapture();
  for (uint32_t i = 0; i < limit + 30; ++i) {
    Send(true, 800 + i, XmlMakeElement("Text", "flood"), i % 2 == 0 ? "Chat" : "AddFriend");
  }
  Deliver(function.Address(), Envelope(kOther, kMyUid, 900, XmlMakeElement("Text", "other"), "Chat"));
  EXPECT_EQ(UiTextsHolding("flood"), limit);
  EXPECT_EQ(UiTextsHolding("other"), 1u);

  Step(static_cast<int>(PeerMessageLimit::kWindowMs / 1000));
  Send(true, 950, XmlMakeElement("Text", "again"), "Chat");
  EXPECT_EQ(UiTextsHolding("again"), 1u);
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_NE(console.find("30 messages from 2002 were dropped"), std::string::npos) << console;
}

// A file digest answers either a question of the downloads (a task's file) or one of the desktop
// program: the downloads take theirs, the user interface gets the others.
TEST_F(DispatchTest, AFileDigestGoesToTheDownloadsThatAskedForItElseToTheUserInterface) {
  OpenDispatchingNode();
  transfers.ownSids = {"1500000007"};
  const std::string digest(32, 'c');
  Send(true, 820,
       XmlMakeElement("SID", "1500000007") + XmlMakeElement("Path", "/films/a.avi") + XmlMakeElement("FileMd5", digest),
       "AckFileMd5");
  Send(true, 821,
       XmlMakeElement("SID", "12") + XmlMakeElement("Path", "/films/a.avi") + XmlMakeElement("FileMd5", digest),
       "AckFileMd5");
  {
    std::lock_guard<std::mutex> guard(transfers.lock);
    ASSERT_EQ(transfers.digests.size(), 2u);
    EXPECT_EQ(transfers.digests[0], (std::vector<std::string>{"2002", "1500000007", "/films/a.avi", digest}));
  }
  EXPECT_EQ(UiTextsHolding("<MsgTp>AckFileMd5</MsgTp>"), 1u);
  EXPECT_EQ(UiTextsHolding("<SID>12</SID>"), 1u);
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
  Send(false, 1000, pushdown("b.mp3"), "Pushdown");                            // from a peer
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

// Whether a Passive is answered: relayed by the server for any user, straight only from a peer the
// node had a route to, and never towards an address class a peer may not make the node send to.
// Each refusal writes its line; each answer reaches the peer's endpoint when it names it.
struct PassiveCase {
  const char* name;
  uint32_t ip;  // the address the Passive names (with the peer endpoint's port)
  bool relayed;
  uint32_t knownAt;  // the address the node knows the peer at; 0: a stranger
  bool answered;
};

class PassiveAddressTest : public DispatchTest, public ::testing::WithParamInterface<PassiveCase> {};

TEST_P(PassiveAddressTest, AnswersOnlyWhereAllowed) {
  const PassiveCase c = GetParam();
  OpenDispatchingNode(0);  // behind a gateway: Passive is answered
  if (c.knownAt != 0) KnowPeer(kPeer, peer, 2, c.knownAt);
  testsupport::StartLogCapture();
  Send(c.relayed, 1100,
       XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", "5") + XmlMakeElement("IP", UIntToString(c.ip)) +
           XmlMakeElement("Port", UIntToString(peer.Port())));
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_EQ(console.find("refused Passive from 2002") == std::string::npos, c.answered) << console;
  if (c.ip != kLoopback) return;  // the answer would not reach the endpoint anyway
  bool answered = false;
  for (const Datagram& datagram : peer.Settled()) {
    if (XmlGetValue(datagram.Text(), "Cmd") != "AckPassive") continue;
    answered = true;
    EXPECT_EQ(XmlGetValue(datagram.Text(), "SID"), "5");
    EXPECT_EQ(XmlGetValue(datagram.Text(), "UID"), UIntToString(kMyUid));
  }
  EXPECT_EQ(answered, c.answered);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PassiveAddressTest,
    ::testing::Values(PassiveCase{"RelayedFromAKnownPeer", kLoopback, true, kLoopback, true},
                      PassiveCase{"RelayedFromAStranger", kLoopback, true, 0, true},
                      PassiveCase{"RelayedFromAPeerKnownElsewhere", kLoopback, true, 0x0A000001, true},
                      PassiveCase{"StraightFromAKnownPeer", kLoopback, false, kLoopback, true},
                      PassiveCase{"StraightFromAStranger", kLoopback, false, 0, false},
                      PassiveCase{"StraightNamingAnotherAddress", 0x0A000001, false, kLoopback, false},
                      PassiveCase{"AnyAddress", 0, true, 0, false},
                      PassiveCase{"ZeroNetwork", 0x00010203, true, 0, false},
                      PassiveCase{"Multicast", 0xE0000001, true, 0, false},
                      PassiveCase{"Reserved", 0xF0000001, true, 0, false},
                      PassiveCase{"Broadcast", 0xFFFFFFFF, true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A Passive the server relayed from a user the node never heard of makes that user's record, at
// the address it names.
TEST_F(DispatchTest, RelayedPassiveFromAStrangerMakesItsRecord) {
  OpenDispatchingNode(0);
  ASSERT_EQ(node->FindPeerSlot(kPeer), nullptr);
  Send(true, 1150,
       XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", "5") + XmlMakeElement("IP", UIntToString(kLoopback)) +
           XmlMakeElement("Port", UIntToString(peer.Port())));
  const PeerRecordPtr record = node->FindPeerSlot(kPeer);
  ASSERT_NE(record, nullptr);
  const PeerState state = record->Snapshot();
  EXPECT_EQ(state.ip, kLoopback);
  EXPECT_EQ(state.port, peer.Port());
  EXPECT_EQ(state.routeState, kRoutePublic);
}

// At most one AckPassive goes to one address a second, however many Passives ask for it.
TEST_F(DispatchTest, OneAckPassivePerAddressASecond) {
  OpenDispatchingNode(0);
  UdpEndpoint other;
  uint32_t reqNo = 1160;
  auto passive = [&](const UdpEndpoint& to, int sid) {
    Send(true, reqNo++,
         XmlMakeElement("Fun", "Passive") + XmlMakeElement("SID", std::to_string(sid)) +
             XmlMakeElement("IP", UIntToString(kLoopback)) + XmlMakeElement("Port", UIntToString(to.Port())));
  };
  auto answers = [](UdpEndpoint& at) {
    std::vector<std::string> sids;
    for (const Datagram& datagram : at.Settled()) {
      if (XmlGetValue(datagram.Text(), "Cmd") == "AckPassive") sids.push_back(XmlGetValue(datagram.Text(), "SID"));
    }
    return sids;
  };
  passive(peer, 1);
  passive(peer, 2);
  passive(other, 3);
  clock.Step(999);
  passive(peer, 4);
  EXPECT_EQ(answers(peer), std::vector<std::string>{"1"});
  EXPECT_EQ(answers(other), std::vector<std::string>{"3"});
  clock.Step(1);
  passive(peer, 5);
  EXPECT_EQ(answers(peer), std::vector<std::string>{"5"});
}

// ReqTraversal makes the node connect only to a peer it knows at the address named, and never to
// an address class a peer may not make it connect to, even where it knows the peer at one.
struct TraversalCase {
  const char* name;
  uint32_t ip;
  uint32_t knownAt;
  bool connects;
};

class TraversalAddressTest : public DispatchTest, public ::testing::WithParamInterface<TraversalCase> {};

TEST_P(TraversalAddressTest, ConnectsOnlyWhereAllowed) {
  const TraversalCase c = GetParam();
  OpenDispatchingNode(0);
  if (c.knownAt != 0) KnowPeer(kPeer, peer, 2, c.knownAt);
  Send(true, 1101,
       XmlMakeElement("Fun", "ReqTraversal") + XmlMakeElement("PublicIP", UIntToString(c.ip)) +
           XmlMakeElement("PublicPort", "4000"));
  std::lock_guard<std::mutex> guard(transfers.lock);
  ASSERT_EQ(transfers.connects.size(), c.connects ? 1u : 0u);
  if (c.connects) {
    EXPECT_EQ(transfers.connects[0], NetAddress::SetHostOrder(c.ip, 4000));
  }
}

INSTANTIATE_TEST_SUITE_P(Addresses, TraversalAddressTest,
                         ::testing::Values(TraversalCase{"KnownPeer", kLoopback, kLoopback, true},
                                           TraversalCase{"Stranger", kLoopback, 0, false},
                                           TraversalCase{"KnownElsewhere", kLoopback, 0x0A000001, false},
                                           TraversalCase{"ZeroNetwork", 0x00010203, 0x00010203, false},
                                           TraversalCase{"Multicast", 0xE0000001, 0xE0000001, false},
                                           TraversalCase{"Reserved", 0xF0000001, 0xF0000001, false},
                                           TraversalCase{"Broadcast", 0xFFFFFFFF, 0xFFFFFFFF, false}),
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
    auto request = function.Receive(testsupport::kWaitBoundMs);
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

// The node answers listings on four threads and queues sixteen more; the next is dropped with one
// line, and every queued one is answered once the threads are free again.
TEST_F(DispatchTest, TheNodeQueuesSixteenAnswersBeyondItsFourBusyThreads) {
  OpenDispatchingNode();
  std::mutex lock;
  std::condition_variable changed;
  int inside = 0;
  bool release = false;
  auto open = [&] {
    {
      std::lock_guard<std::mutex> guard(lock);
      release = true;
    }
    changed.notify_all();
  };
  // The held answers go on however the test ends, so the node can stop.
  struct OnExit {
    std::function<void()> run;
    ~OnExit() { run(); }
  } opened{open};
  shares.onListing = [&] {
    std::unique_lock<std::mutex> guard(lock);
    ++inside;
    changed.notify_all();
    changed.wait(guard, [&] { return release; });
  };
  uint32_t reqNo = 1300;
  auto ask = [&] {
    Send(false, reqNo,
         XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("SID", std::to_string(reqNo)) +
             XmlMakeElement("Path", "/music"));
    ++reqNo;
  };
  for (int i = 0; i < 4; ++i) ask();
  {
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(
        changed.wait_for(guard, std::chrono::milliseconds(testsupport::kWaitBoundMs), [&] { return inside == 4; }));
  }
  for (int i = 0; i < 16; ++i) ask();
  EXPECT_EQ(node->Answers().Dropped(), 0u);
  testsupport::StartLogCapture();
  ask();
  const std::string console = testsupport::TakeLogCapture();
  EXPECT_EQ(node->Answers().Dropped(), 1u);
  EXPECT_NE(console.find("answer pool full, request dropped"), std::string::npos) << console;
  open();
  std::vector<Datagram> answers = ReceiveKind(peer, VORN_MSG_ACK_DIR, 20);
  for (const Datagram& datagram : peer.Settled()) {
    if (datagram.Type() == VORN_MSG_ACK_DIR) answers.push_back(datagram);
  }
  std::set<std::string> sids;
  for (const Datagram& datagram : answers) sids.insert(XmlGetValue(datagram.Text(), "SID"));
  EXPECT_EQ(answers.size(), 20u);
  EXPECT_EQ(sids.size(), 20u);
  EXPECT_EQ(sids.count("1320"), 0u) << "the dropped one";
}

// A stopped node begins no waiting user query: a server notice naming strangers, handled while
// the node stops, neither asks the server nor holds the worker for the query's time.
TEST_F(DispatchTest, AStoppedNodeBeginsNoWaitingUserQuery) {
  OpenDispatchingNode();
  clock.SetScale(1000);  // were a query made, its six seconds would pass at once
  node->Queries().Stop();
  EXPECT_FALSE(node->RequestUserInfo({3003, 3004}, true));
  std::string answer;
  EXPECT_FALSE(node->QueryServer("GoodSite", answer, function.Address()));
  EXPECT_TRUE(function.Settled().empty()) << "nothing asked";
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

// A job that throws is logged with what it threw, and the same thread takes the next job.
TEST(AnswerPoolTest, LogsAFailedAnswerAndGoesOn) {
  testsupport::StartLogCapture();
  std::atomic<bool> next{false};
  {
    AnswerPool pool(1, 4);
    ASSERT_TRUE(pool.Submit([] { throw std::runtime_error("the listing's folder is gone"); }));
    ASSERT_TRUE(pool.Submit([&] { next = true; }));
    EXPECT_TRUE(Eventually([&] { return next.load(); }));
  }
  EXPECT_NE(testsupport::TakeLogCapture().find("the listing's folder is gone"), std::string::npos);
}

}  // namespace
