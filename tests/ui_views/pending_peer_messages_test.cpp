// The messages that wait for a chat window: kept per sender, lowest id first, taken as a run of
// one kind, and the tray's blinking and plain look as they come and go.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/views/core/pending_peer_messages.h"

namespace {

// Imitates the tray's state as well as recording calls, because the queue asks IsTrayBlinking
// before it starts a blink. The value -1 stands for no blinking.
class RecordingTray : public PendingMessageTray {
 public:
  bool IsTrayBlinking(int kind) const override { return blinking == kind; }
  void StartTrayBlink(int kind) override {
    blinking = kind;
    calls.push_back("blink " + std::to_string(kind));
  }
  void SetTrayOnline(bool online) override {
    blinking = -1;
    calls.push_back(online ? "online" : "offline");
  }
  int blinking = -1;
  std::vector<std::string> calls;
};

std::string Chat(uint32_t from, const std::string& text) {
  return "<UID>" + std::to_string(from) + "</UID><MSG><MsgTp>Chat</MsgTp><Cnt>" + text + "</Cnt><Tm>t</Tm></MSG>";
}

TEST(PendingPeerMessagesTest, TheLowestSenderComesFirstAsARunOfOneKind) {
  RecordingTray tray;
  PendingPeerMessages pending;
  ASSERT_TRUE(pending.Queue(Chat(7, "a"), 0, tray));
  // The tray's number is one above the message's kind: a chat of kind 0 blinks as 1, a notice of
  // kind 1 as 2.
  EXPECT_EQ(tray.calls, (std::vector<std::string>{"blink 1"}));
  ASSERT_TRUE(pending.Queue(Chat(7, "b"), 0, tray));
  ASSERT_TRUE(pending.Queue("[3]" + GBK("把您加为好友"), 1, tray));
  EXPECT_EQ(tray.calls.size(), 1u) << "the tray already blinks for a waiting message";
  EXPECT_EQ(pending.Count(), 3u);

  // User 3 was queued last but has a lower id than user 7, so the notice is taken first. The two
  // chats of user 7 then come together, in the order they arrived.
  std::vector<PendingPeerMessage> taken = pending.Take(tray, true);
  EXPECT_EQ(taken, (std::vector<PendingPeerMessage>{{1, "[3]" + GBK("把您加为好友")}}));
  EXPECT_EQ(tray.blinking, 1) << "user 7's chats wait";
  taken = pending.Take(tray, true);
  EXPECT_EQ(taken, (std::vector<PendingPeerMessage>{{0, Chat(7, "a")}, {0, Chat(7, "b")}}));
  EXPECT_EQ(tray.calls.back(), "online") << "the last sender taken: the plain look";
  EXPECT_TRUE(pending.Empty());
  EXPECT_TRUE(pending.Take(tray, true).empty());
}

TEST(PendingPeerMessagesTest, ASendersOtherKindStaysAndTheTrayBlinksForIt) {
  RecordingTray tray;
  PendingPeerMessages pending;
  pending.Queue(Chat(5, "a"), 0, tray);
  pending.Queue("[5]notice", 1, tray);
  pending.Queue(Chat(5, "b"), 0, tray);
  // A run ends where the kind changes. The queue holds chat, notice, chat, so three calls take one
  // message each; the second chat is not pulled ahead of the notice.
  EXPECT_EQ(pending.Take(tray, false).size(), 1u);
  // The plain look is set before the blink for the notice. Its false is the second argument of
  // Take, passed on as the online state.
  EXPECT_EQ(tray.calls, (std::vector<std::string>{"blink 1", "offline", "blink 2"}));
  EXPECT_EQ(pending.NextKind(), 1);
  EXPECT_EQ(pending.Take(tray, false), (std::vector<PendingPeerMessage>{{1, "[5]notice"}}));
  EXPECT_EQ(pending.Take(tray, false), (std::vector<PendingPeerMessage>{{0, Chat(5, "b")}}));
}

TEST(PendingPeerMessagesTest, SendersAndDroppedMessages) {
  EXPECT_EQ(PendingPeerMessages::SenderOf(Chat(10002, "x"), 0), UserId{10002});
  EXPECT_EQ(PendingPeerMessages::SenderOf("[12345]x", 1), UserId{12345});
  EXPECT_EQ(PendingPeerMessages::SenderOf("]x", 1), UserId{0});
  EXPECT_EQ(PendingPeerMessages::SenderOf("[x", 1), UserId{0}) << "without ] the notice goes under user 0";
  // The text is a valid notice, but kind 2 is unknown, so no sender is read from it.
  EXPECT_EQ(PendingPeerMessages::SenderOf("[12345]x", 2), UserId{0});

  RecordingTray tray;
  PendingPeerMessages pending;
  EXPECT_FALSE(pending.Queue("<MSG><Cnt>x</Cnt></MSG>", 0, tray)) << "no UID";
  EXPECT_FALSE(pending.Queue(Chat(7, ""), 0, tray)) << "no content";
  EXPECT_TRUE(pending.Empty());
  EXPECT_TRUE(tray.calls.empty());
  // User 0 is a usable key: a notice without a readable sender is still queued and can be taken,
  // unlike a chat without one, which is dropped.
  EXPECT_TRUE(pending.Queue("[x", 1, tray));
  EXPECT_EQ(pending.Take(tray, true).front().text, "[x");
}

}  // namespace
