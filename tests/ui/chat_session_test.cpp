// The chat window's decisions: the caption, title and face of a peer, the lines of a sent and a
// received message (the time from a stepped clock), the peer information line by the viewer's
// level and its user-information requests (at most three while the peer has no usable address),
// what the version and user-information answers change, and the four layouts.

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "tests/support/temp_dir.h"
#include "ui/people/core/attention_limit.h"
#include "ui/people/core/chat_layout.h"
#include "ui/core/chat_session.h"
#include "ui/core/user_names.h"

namespace {

// "Y.M.D HH:MM:SS" of a UTC time, written here apart from the code under test.
std::string UtcText(time_t when) {
  struct tm t {};
  gmtime_r(&when, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return text;
}

class InUtc : public ::testing::Test {
 protected:
  InUtc() { tzset(); }
  ~InUtc() override {
    zone_.reset();
    tzset();
  }
  std::unique_ptr<testsupport::ScopedEnv> zone_ = std::make_unique<testsupport::ScopedEnv>("TZ", "UTC");
};

using ChatLinesTest = InUtc;

TEST_F(ChatLinesTest, ASentLineCarriesTheOwnNameIdAndTheClocksTimeAndTheTextAlone) {
  struct tm when {};
  when.tm_year = 2009 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 26;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  ChatViewer me;
  me.uid = UserId{1234};
  me.nickname = "nick1";
  EXPECT_EQ(SentChatLine(me, timegm(&when), "hello"), "nick1(1234) 2009.3.26 09:05:07\r\nhello\r\n");

  // The window takes the time from the program's clock: a step moves the heading with it.
  platform::Clock clock;
  clock.SetScale(0);
  const time_t start = clock.WallSeconds();
  EXPECT_EQ(SentChatLine(me, clock.WallSeconds(), "a"), "nick1(1234) " + UtcText(start) + "\r\na\r\n");
  clock.Step(3 * 3600 * 1000 + 61 * 1000);
  EXPECT_EQ(SentChatLine(me, clock.WallSeconds(), "a"), "nick1(1234) " + UtcText(start + 3 * 3600 + 61) + "\r\na\r\n");
}

TEST_F(ChatLinesTest, AReceivedLineIsBuiltFromTheMessageOrIgnored) {
  const std::string message = "<UID>10002</UID><MSG><MsgTp>Chat</MsgTp><Cnt>" + GBK("你好") +
                              "\r\nalice</Cnt><Tm>2009.3.26 09:05:07</Tm></MSG>";
  EXPECT_EQ(ReceivedChatLine("bob", message), "bob(10002) 2009.3.26 09:05:07\r\n" + GBK("你好") + "\r\nalice\r\n");
  // Without UID or content the message changes nothing.
  EXPECT_EQ(ReceivedChatLine("bob", "<MSG><Cnt>x</Cnt></MSG>"), "");
  EXPECT_EQ(ReceivedChatLine("bob", "<UID>10002</UID><MSG><Cnt></Cnt><Tm>t</Tm></MSG>"), "");
  // Typed line ends become CR LF, whatever the toolkit gave.
  EXPECT_EQ(ChatText("a\nb\r\nc"), "a\r\nb\r\nc");
}

TEST(ChatPeerTest, CaptionTitleFaceAndReachability) {
  ChatPeer peer;
  peer.uid = UserId{10002};
  EXPECT_EQ(ChatCaption(peer), GBK("您正在跟 10002 聊天中"));
  peer.name = "bob";
  EXPECT_EQ(ChatCaption(peer), GBK("您正在跟 bob 聊天中"));
  EXPECT_EQ(ChatWindowTitle(peer), GBK("与 bob 聊天中"));

  struct Face {
    int given, kept;
  };
  for (const Face f : {Face{-3, 0}, Face{0, 0}, Face{84, 84}, Face{85, 88}, Face{100, 88}}) {
    peer.face = f.given;
    EXPECT_EQ(ChatSession(peer).Peer().face, f.kept) << f.given;
  }
  peer.face = 0;
  peer.address = "10.0.0.5";
  EXPECT_FALSE(IsPeerUnreachable(peer));
  peer.face = 100;  // shows face 88: unreachable whatever the address
  EXPECT_TRUE(IsPeerUnreachable(ChatSession(peer).Peer()));
}

ChatViewer Viewer(int32_t level, std::string address = "192.168.1.9", std::string prefix = "") {
  ChatViewer me;
  me.uid = UserId{10001};
  me.nickname = "alice";
  me.level = level;
  me.address = std::move(address);
  me.operatorPrefix = std::move(prefix);
  return me;
}

std::string Place(const std::string& address) { return "place of " + address; }

TEST(ChatInfoLineTest, TheAddressAndPlaceShowByTheViewersLevelOrTheOperatorsNetwork) {
  ChatPeer peer;
  peer.uid = UserId{10002};
  peer.name = "bob";
  peer.address = "10.0.0.5";
  peer.level = 3;
  const std::string head = "bob(10002)\t" + GetLevelName(3);
  struct Case {
    ChatViewer me;
    std::string line;
  };
  const std::vector<Case> cases = {
      {Viewer(4), head},
      {Viewer(5), head + "\n10.0.0.5"},
      {Viewer(6), head + "\n10.0.0.5(place of 10.0.0.5)"},
      // A member of the operator's network sees both at any level; the prefix is whole fields.
      {Viewer(0, "10.1.2.7", "10.1.2"), head + "\n10.0.0.5(place of 10.0.0.5)"},
      {Viewer(0, "10.1.23.7", "10.1.2"), head},
      {Viewer(0, "10.1.2.7", ""), head},
  };
  for (const Case& c : cases) {
    ChatSession session(peer);
    const ChatSession::InfoLine line = session.BuildInfoLine(c.me, Place);
    EXPECT_EQ(line.text, c.line) << c.me.level << " " << c.me.address;
    EXPECT_FALSE(line.askUserInfo);
  }
}

// Opened with "0.0.0.0": each rebuilt line asks for the peer's information while answers keep
// giving no address; the third answer's line ends with the text that says so, and asks no more.
TEST(ChatInfoLineTest, AnUnreachablePeerIsAskedAboutAtMostThreeTimes) {
  ChatPeer peer;
  peer.uid = UserId{10002};
  peer.address = "0.0.0.0";
  ChatSession session(peer);
  const ChatViewer me = Viewer(9);
  ChatSession::InfoLine line = session.BuildInfoLine(me, Place);
  EXPECT_TRUE(line.askUserInfo);
  int asked = 1;
  UserInfoItem answer;
  answer.uid = UserId{10002};
  answer.ip = "0.0.0.0";
  for (int reply = 1; reply <= 5; ++reply) {
    const ChatSession::InfoUpdate update = session.ApplyUserInfo({answer});
    ASSERT_TRUE(update.used);
    EXPECT_FALSE(update.askVersion);
    if (!update.changed) continue;
    line = session.BuildInfoLine(me, Place);
    asked += line.askUserInfo ? 1 : 0;
    if (reply >= 3) {
      EXPECT_FALSE(line.askUserInfo) << reply;
      EXPECT_EQ(line.text.substr(line.text.size() - PeerInfoUnavailableText().size()), PeerInfoUnavailableText());
    }
  }
  EXPECT_EQ(asked, kChatInfoRequestLimit);
  EXPECT_EQ(session.InfoRequests(), kChatInfoRequestLimit);
}

TEST(ChatAnswersTest, UserInformationFillsWhatTheOpenerLacked) {
  ChatPeer peer;  // opened from a waiting message: no name, no address
  peer.uid = UserId{10002};
  peer.address = "0.0.0.0";
  ChatSession session(peer);
  EXPECT_FALSE(session.ApplyUserInfo({}).used);
  UserInfoItem bob;
  bob.uid = UserId{10002};
  bob.name = "bob";
  bob.ip = "10.0.0.5";
  bob.level = 3;
  const ChatSession::InfoUpdate update = session.ApplyUserInfo({bob});
  EXPECT_TRUE(update.changed);
  EXPECT_TRUE(update.askVersion);
  EXPECT_EQ(session.Peer().name, "bob");
  EXPECT_EQ(session.Peer().address, "10.0.0.5");
  EXPECT_EQ(session.Peer().level, 3);
  // A known address stays; a later answer with another one changes nothing.
  bob.ip = "10.0.0.6";
  EXPECT_FALSE(session.ApplyUserInfo({bob}).changed);
  EXPECT_EQ(session.Peer().address, "10.0.0.5");

  ChatPeer unknown;
  unknown.address = "0.0.0.0";
  ChatSession anonymous(unknown);
  anonymous.ApplyUserInfo({bob});
  EXPECT_EQ(anonymous.Peer().uid, UserId{10002});
  EXPECT_EQ(anonymous.PeerIdText(), "0") << "the log keeps the name it was opened with";
}

TEST(ChatAnswersTest, AVersionAnswerForThePeerUpdatesNameAddressAndAnUnknownLevel) {
  ChatPeer peer;
  peer.uid = UserId{10002};
  peer.name = "old";
  peer.address = "10.0.0.5";
  ChatSession session(peer);
  bool changed = true;
  PeerVersion other{UserId{10003}, "carol", "10.0.0.7", 4, "v"};
  EXPECT_FALSE(session.ApplyVersion(other, changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(session.Peer().name, "old");

  PeerVersion answer{UserId{10002}, "bob", "10.0.0.9", 4, "OrvikVorn 2009.3.26"};
  EXPECT_TRUE(session.ApplyVersion(answer, changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(session.Peer().name, "bob");
  EXPECT_EQ(session.Peer().address, "10.0.0.9");
  EXPECT_EQ(session.Peer().level, 4);
  // The level stays once known; an address the peer does not know itself changes nothing.
  answer.level = 7;
  answer.address = "0.0.0.0";
  EXPECT_TRUE(session.ApplyVersion(answer, changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(session.Peer().level, 4);
  EXPECT_EQ(session.Peer().address, "10.0.0.9");

  EXPECT_EQ(PeerVersionText(""), GBK("对方版本号: 未知"));
  EXPECT_EQ(PeerVersionText("OrvikVorn 2009.3.26"), GBK("对方版本号: ") + "OrvikVorn 2009.3.26");
}

TEST(ChatLayoutTest, TheFourLayouts) {
  const ChatButtonSizes buttons{{76, 24}, {76, 24}, {64, 24}, {76, 24}, {64, 24}};
  const PixelSize client{440, 480};
  struct Case {
    bool logShown, inputOnly;
    PixelRect conversation, input, logPane;
    int buttonsTop;
  };
  const std::vector<Case> cases = {
      {false, false, PixelRect::FromSize(10, 123, 420, 149), PixelRect::FromSize(10, 277, 420, 145), {}, 426},
      {false, true, {}, PixelRect::FromSize(10, 123, 420, 299), {}, 426},
      {true, false, PixelRect::FromSize(10, 123, 420, 74), PixelRect::FromSize(10, 202, 420, 70),
       PixelRect::FromSize(10, 310, 420, 140), 276},
      {true, true, {}, PixelRect::FromSize(10, 123, 420, 147), PixelRect::FromSize(10, 310, 420, 140), 276},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.logShown) + std::to_string(c.inputOnly));
    const ChatLayout layout = LayOutChat(client, c.logShown, c.inputOnly, buttons);
    EXPECT_EQ(layout.conversation, c.conversation);
    EXPECT_EQ(layout.input, c.input);
    EXPECT_EQ(layout.logPane, c.logPane);
    EXPECT_EQ(layout.addFriend, PixelRect::FromSize(25, 95, 76, 24));
    EXPECT_EQ(layout.browse, PixelRect::FromSize(334, 95, 76, 24));
    EXPECT_EQ(layout.log, PixelRect::FromSize(25, c.buttonsTop, 64, 24));
    EXPECT_EQ(layout.mode, PixelRect::FromSize(109, c.buttonsTop, 76, 24));
    EXPECT_EQ(layout.send, PixelRect::FromSize(346, c.buttonsTop, 64, 24));
    // Nothing overlaps the buttons' row.
    EXPECT_LE(layout.input.bottom, c.buttonsTop);
  }
}

}  // namespace

// A flood of messages in the background asks the desktop for attention once per gap of the
// clock, never blocking: the first at once, the rest only after the gap.
TEST(ChatAttentionTest, AFloodAsksForAttentionOncePerGap) {
  AttentionLimit limit(1500);
  int asked = 0;
  for (int64_t ms = 1000; ms < 1000 + 3000; ms += 10) asked += limit.Allow(ms) ? 1 : 0;
  EXPECT_EQ(asked, 2) << "at 1000 and at 2500 ms";
  EXPECT_FALSE(limit.Allow(3999));
  EXPECT_TRUE(limit.Allow(4000));
}
