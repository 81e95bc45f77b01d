#pragma once
// The frame's timers.
enum FrameTimer : int {
  kTimerLoggingIn = 0,  // the tray's three animations (TrayAnimator)
  kTimerMessage = 1,
  kTimerFriend = 2,
  kTimerRestartGuard = 3,
  kTimerLoginNotice = 5,  // once, 12 s after the frame was made
  kTimerStartUrl = 6,     // every 5 s until the link given at start is opened after the log-in
  kTimerNeighbors = 7,
};
