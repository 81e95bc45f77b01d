// The node's own handling of peer messages: answers go back the way the request came, in the form
// of the request, and refused requests get the missing folder's answer; server notices count only
// when the server relayed them, and chats with forbidden words never reach the user interface.
// The addresses peers name: peer_dispatch_address_test.cpp; the answers' queue: answer_pool_test.cpp.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/node/peer_message_limit.h"
#include "tests/service/peer_dispatch_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/wait_until.h"

using namespace svcxml;
using namespace nodetest;

namespace {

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
      case VORN_MSG_REQ_NAT_INFO:  // the probe of an address that has not shown that it receives
        Acknowledge(peer, *datagram);
        break;
      default:
        ADD_FAILURE() << "type " << int(datagram->Type()) << ": " << text;
    }
  }
  for (const Datagram& datagram : peer.Settled()) {
    if (datagram.Type() == VORN_MSG_ACK_NO) {
      ++acks;
    } else if (datagram.Type() != VORN_MSG_REQ_NAT_INFO) {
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
    const auto isAnswer = [](const Datagram& datagram) {
      const std::string text = datagram.Text();
      return text.find("AckDescribe") != std::string::npos || text.find("AckFileMd5") != std::string::npos;
    };
    // The new address may first be asked to show that it receives, which the peer does.
    std::vector<Datagram> received = ReceiveWhere(moved, isAnswer, 2);
    for (const Datagram& datagram : moved.Settled()) received.push_back(datagram);
    size_t answers = 0;
    for (const Datagram& datagram : received) {
      const std::string text = datagram.Text();
      if (!isAnswer(datagram)) continue;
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
  node->SendToUser(
      kPeer, XmlMakeElement("Fun", "ReqFileMd5") + XmlMakeElement("Path", "/films/a.avi") + XmlMakeElement("SID", "12"),
      "ToSvr");  // the desktop program's question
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
  node->SendToUser(kPeer, XmlMakeElement("Fun", "ReqDir") + XmlMakeElement("Path", "/") + XmlMakeElement("SID", "1"),
                   "ToSvr");  // the desktop program's request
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

}  // namespace
