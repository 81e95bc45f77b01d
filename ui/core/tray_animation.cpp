/*
 * Decides which picture and tip the notification icon shows, and drives its blinking.
 * StartTrayBlink arms one of the frame's timers, OnTimer takes the id that came due and flips that
 * animation's phase, and Show hands the new look to the sink. running_ mirrors the armed timers,
 * so Stop changes both together.
 */
#include "ui/core/tray_animation.h"

#include "common/gbk_text.h"
#include "ui/core/tab_row.h"

namespace {

const std::string& ProductTip() { return GBK("OrvikVorn 2009"); }

}  // namespace

TrayAnimator::TrayAnimator(TraySink& sink, FrameTimers& timers, platform::Clock& clock)
    : sink_(sink), timers_(timers), clock_(clock) {}

void TrayAnimator::Show(TrayIcon icon, const std::string& tip) { sink_.ShowTray({icon, CutGbkText(tip, kTipBytes)}); }

void TrayAnimator::Add(bool autoLogin) {
  online_ = autoLogin;
  Show(autoLogin ? TrayIcon::Online : TrayIcon::LoggingIn, " " + ProductTip());
  if (autoLogin) StartTrayBlink(kLoggingIn);
}

void TrayAnimator::Remove() {
  for (int kind = 0; kind < 3; ++kind) Stop(kind);
  sink_.RemoveTray();
}

void TrayAnimator::Stop(int kind) {
  timers_.Kill(kind);
  running_[kind] = false;
}

void TrayAnimator::SetTrayOnline(bool online) {
  online_ = online;
  // The logging-in timer is left alone because OnTimer comes through here for its own steps;
  // stopping it would end that blink after one flip.
  if (running_[kNewMessage])
    Stop(kNewMessage);
  else if (running_[kAddedAsFriend])
    Stop(kAddedAsFriend);
  if (online)
    Show(TrayIcon::Online, ProductTip());
  else
    Show(TrayIcon::LoggingIn, ProductTip() + GBK(" 正在登录中"));
}

void TrayAnimator::StartTrayBlink(int kind) {
  if (kind < kLoggingIn || kind > kAddedAsFriend) return;
  for (int other = 0; other < 3; ++other) {
    if (other != kind) Stop(other);
  }
  if (running_[kind]) return;
  timers_.Set(kind, kBlinkMs, clock_.NowMs());
  running_[kind] = true;
}

bool TrayAnimator::IsBlinking(int kind) const { return kind >= 0 && kind < 3 && running_[kind]; }

void TrayAnimator::SetTrayTip(const std::string& tip) { Show(TrayIcon::Online, tip); }

void TrayAnimator::LoggedIn() {
  if (!running_[kLoggingIn]) return;
  Stop(kLoggingIn);
  if (!running_[kNewMessage] && !running_[kAddedAsFriend]) SetTrayOnline(true);
}

void TrayAnimator::SetMessagePhase(bool bright) {
  Stop(kLoggingIn);
  Stop(kAddedAsFriend);
  Show(bright ? TrayIcon::Empty : TrayIcon::Message, GBK("有人给你发消息啦"));
}

void TrayAnimator::SetFriendPhase(bool bright) {
  Stop(kLoggingIn);
  Stop(kNewMessage);
  Show(bright ? TrayIcon::Empty : TrayIcon::Friend, GBK("有人加你为好友啦"));
}

bool TrayAnimator::OnTimer(int id) {
  switch (id) {
    case kLoggingIn:
      // online_ doubles as the blink's phase, so ShowsOnline alternates while this animation runs.
      SetTrayOnline(!online_);
      return true;
    case kNewMessage:
      // The phase starts false, so the first tick shows the empty picture and the second the
      // message. Stop leaves the phase as it is, and a later animation goes on from there.
      messageBright_ = !messageBright_;
      SetMessagePhase(messageBright_);
      return true;
    case kAddedAsFriend:
      friendBright_ = !friendBright_;
      SetFriendPhase(friendBright_);
      return true;
    default:
      return false;
  }
}
