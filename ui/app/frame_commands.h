#pragma once
// The main frame's commands (the tray menu's items; the exit command is also the button bar's).

enum FrameCommand : int {
  kCmdExit = 32772,         // "退出": the close path
  kCmdAbout = 32807,        // "关于Vorn"
  kCmdShowWindow = 32811,   // "显示主窗口"
  kCmdHideWindow = 32812,   // "隐藏主窗口"
  kCmdDefaultSize = 32829,  // "恢复缺省大小"
};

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
