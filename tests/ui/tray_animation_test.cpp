// The tray icon's pictures, tips and animations on a stepped clock, told to a recording tray:
// the icon at creation, the three animations (one at a time, 500 ms steps), the end of the
// logging-in animation at log-in, tips cut to 63 bytes, and the own status line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/clock.h"
#include "ui/core/frame_timers.h"
#include "ui/views/core/own_status_line.h"
#include "ui/core/tray_animation.h"
#include "ui/core/user_names.h"

namespace {

// Looks pile up in order and nothing clears them, so a test notes shown.size() before a step and
// then judges only what was added after it.
class RecordingTray : public TraySink {
 public:
  void ShowTray(const TrayLook& look) override { shown.push_back(look); }
  void RemoveTray() override { removed = true; }
  std::vector<TrayLook> shown;
  bool removed = false;
};

class TrayAnimationTest : public ::testing::Test {
 protected:
  // With scale 0 the clock stands still between steps, so 499 ms and 500 ms can be told apart
  // however slowly the test runs.
  TrayAnimationTest() { clock_.SetScale(0); }

  // Moves the clock on and runs the timers that came due, as the frame does.
  void Advance(int64_t ms) {
    clock_.Step(ms);
    // TakeDue hands back a list made before any handler runs. OnTimer may kill a timer that stands
    // later in that list, so each id is checked again before it is told.
    for (int id : timers_.TakeDue(clock_.NowMs())) {
      if (timers_.IsSet(id)) tray_.OnTimer(id);
    }
  }
  // Gives the icons from index first on; when nothing was shown since, first equals the size and
  // the result is empty.
  std::vector<TrayIcon> IconsSince(size_t first) const {
    std::vector<TrayIcon> icons;
    for (size_t i = first; i < sink_.shown.size(); ++i) icons.push_back(sink_.shown[i].icon);
    return icons;
  }

  platform::Clock clock_;
  FrameTimers timers_;
  RecordingTray sink_;
  // Holds references to the three members above, so it must stay declared after them: members are
  // built in order of declaration and destroyed in reverse.
  TrayAnimator tray_{sink_, timers_, clock_};
};

TEST_F(TrayAnimationTest, TheIconAtCreationFollowsAutomaticLogIn) {
  struct Case {
    bool autoLogin;
    TrayIcon icon;
    bool loggingInBlinks;
  };
  // Each case gets its own sink and timers, so a timer left by one cannot show in the other. Only
  // the automatic log-in starts the animation; without it the logging-in icon stands still.
  for (const Case c : {Case{true, TrayIcon::Online, true}, Case{false, TrayIcon::LoggingIn, false}}) {
    RecordingTray sink;
    FrameTimers timers;
    TrayAnimator tray(sink, timers, clock_);
    tray.Add(c.autoLogin);
    ASSERT_EQ(sink.shown.size(), 1u);
    // The tip at creation begins with a space; the one set by LoggedIn, checked in the next test,
    // does not.
    EXPECT_EQ(sink.shown[0], (TrayLook{c.icon, " OrvikVorn 2009"}));
    EXPECT_EQ(tray.IsBlinking(TrayAnimator::kLoggingIn), c.loggingInBlinks);
    tray.Remove();
    EXPECT_TRUE(sink.removed);
    EXPECT_FALSE(timers.IsSet(TrayAnimator::kLoggingIn));
  }
}

TEST_F(TrayAnimationTest, TheLoggingInAnimationAlternatesEvery500MsUntilTheLogIn) {
  tray_.Add(true);
  const size_t first = sink_.shown.size();
  Advance(499);
  EXPECT_EQ(sink_.shown.size(), first) << "nothing before 500 ms";
  // 499 + 1 reaches the period exactly. Add showed Online, so the first step turns to LoggingIn.
  Advance(1);
  Advance(500);
  Advance(500);
  EXPECT_EQ(IconsSince(first), (std::vector<TrayIcon>{TrayIcon::LoggingIn, TrayIcon::Online, TrayIcon::LoggingIn}));
  EXPECT_EQ(sink_.shown.back().tip, GBK("OrvikVorn 2009 正在登录中"));
  // A clock that jumped several periods steps the animation once.
  const size_t beforeJump = sink_.shown.size();
  // 2000 ms cover four periods, yet only one look may be added: missed steps are not made up.
  Advance(2000);
  EXPECT_EQ(sink_.shown.size(), beforeJump + 1);

  tray_.LoggedIn();
  EXPECT_FALSE(tray_.IsBlinking(TrayAnimator::kLoggingIn));
  EXPECT_EQ(sink_.shown.back(), (TrayLook{TrayIcon::Online, "OrvikVorn 2009"}));
  const size_t settled = sink_.shown.size();
  // A running animation would add one look for this jump, so an unchanged count proves that its
  // timer is gone.
  Advance(5000);
  EXPECT_EQ(sink_.shown.size(), settled) << "the animation stopped";
}

TEST_F(TrayAnimationTest, OneAnimationAtATimeAndARunningOneIsNotRestarted) {
  tray_.Add(true);
  tray_.StartTrayBlink(TrayAnimator::kNewMessage);
  EXPECT_FALSE(tray_.IsBlinking(TrayAnimator::kLoggingIn));
  EXPECT_TRUE(tray_.IsBlinking(TrayAnimator::kNewMessage));
  size_t first = sink_.shown.size();
  Advance(300);
  // Had this call restarted the period, the first step would come due at 800 ms: nothing would
  // show at 500 and a single icon at 1000, instead of the two expected. The exact list also proves
  // that the call itself shows nothing.
  tray_.StartTrayBlink(TrayAnimator::kNewMessage);  // runs already: its 500 ms go on
  Advance(200);
  Advance(500);
  EXPECT_EQ(IconsSince(first), (std::vector<TrayIcon>{TrayIcon::Empty, TrayIcon::Message}));
  EXPECT_EQ(sink_.shown.back().tip, GBK("有人给你发消息啦"));

  tray_.StartTrayBlink(TrayAnimator::kAddedAsFriend);
  EXPECT_FALSE(tray_.IsBlinking(TrayAnimator::kNewMessage));
  first = sink_.shown.size();
  Advance(500);
  Advance(500);
  EXPECT_EQ(IconsSince(first), (std::vector<TrayIcon>{TrayIcon::Empty, TrayIcon::Friend}));
  EXPECT_EQ(sink_.shown.back().tip, GBK("有人加你为好友啦"));

  // The log-in does not stop a waiting friend's animation; SetTrayOnline does.
  tray_.LoggedIn();
  EXPECT_TRUE(tray_.IsBlinking(TrayAnimator::kAddedAsFriend));
  // Besides ending the animation, the offline state shows the same icon as logging in.
  tray_.SetTrayOnline(false);
  EXPECT_FALSE(tray_.IsBlinking(TrayAnimator::kAddedAsFriend));
  EXPECT_EQ(sink_.shown.back().icon, TrayIcon::LoggingIn);
  tray_.StartTrayBlink(3);
  EXPECT_FALSE(timers_.IsSet(3));
}

TEST_F(TrayAnimationTest, TipsAreCutTo63BytesWithoutSplittingACharacter) {
  // A GBK Chinese character takes two bytes: 62 + 2 = 64 is one too many, so the whole character
  // goes and 62 bytes stay. With 61 letters the first character ends exactly at 63 and the second
  // is dropped.
  tray_.SetTrayTip(std::string(62, 'a') + GBK("中文"));
  EXPECT_EQ(sink_.shown.back(), (TrayLook{TrayIcon::Online, std::string(62, 'a')}));
  tray_.SetTrayTip(std::string(61, 'a') + GBK("中文"));
  EXPECT_EQ(sink_.shown.back().tip, std::string(61, 'a') + GBK("中"));
}

TEST(OwnStatusLineTest, TheLineNamesIdNicknameStateAndLevel) {
  struct Case {
    uint32_t uid;
    const char* nickname;
    int32_t state;
    int32_t level;
    std::string line;
  };
  // An empty nickname drops the state label along with the brackets, level -1 drops the level
  // part, and uid 0 gives an empty line whatever the other fields hold.
  const Case cases[] = {
      {12345, "abc", 128, 0, "12345(abc)" + GBK(",  状态: 联机,  级别: ") + GetLevelName(0)},
      {12345, "", 128, 0, "12345" + GBK("联机,  级别: ") + GetLevelName(0)},
      {12345, "abc", 192, -1, "12345(abc)" + GBK(",  状态: 离开")},
      {0, "abc", 128, 0, ""},
  };
  for (const Case& c : cases) {
    SelfStatusInfo status;
    status.uid = UserId{c.uid};
    status.nickname = c.nickname;
    status.onlineState = c.state;
    status.level = c.level;
    EXPECT_EQ(BuildOwnStatusLine(status), c.line) << c.uid << " " << c.nickname;
  }
}

TEST(FrameTimersTest, TimersComeDueInOrderAndAgainAfterTheirPeriod) {
  FrameTimers timers;
  // Arguments are the id, the period and the present time, so 5 is first due at 12000 and 6 at
  // 5000. Due timers come back in order of due time, not of id or of setting.
  timers.Set(5, 12000, 0);
  timers.Set(6, 5000, 0);
  EXPECT_EQ(timers.MsUntilNext(0), 5000);
  EXPECT_TRUE(timers.TakeDue(4999).empty());
  EXPECT_EQ(timers.TakeDue(5000), std::vector<int>{6});
  EXPECT_EQ(timers.TakeDue(12000), (std::vector<int>{6, 5}));  // 6 was due at 10000, 5 at 12000
  timers.Kill(6);
  // Timer 5 was just taken at 12000, so its next time is 24000, again 12000 away.
  EXPECT_EQ(timers.MsUntilNext(12000), 12000);
  timers.Kill(5);
  EXPECT_EQ(timers.MsUntilNext(12000), std::nullopt);
}

}  // namespace
