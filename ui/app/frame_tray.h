#pragma once
// The main frame's tray icon: what TrayAnimator decides, shown on the desktop's tray (or on a
// sink handed in by tests), the tray menu with the frame's commands, and the double click that
// opens a waiting chat or friend notice, or else brings the main window back.

#include <functional>
#include <memory>

#include <wx/window.h>

#include "ui/core/frame_timers.h"
#include "ui/core/popup_menu_model.h"
#include "ui/core/tray_animation.h"

class AppServices;
class TrayIconHost;

// The tray menu: "显示主窗口", "隐藏主窗口", "恢复缺省大小", a separator, "关于Vorn" and "退出".
PopupMenuModel TrayMenu();

class FrameTray {
 public:
  // owner: the main frame (the tray menu's owner); timers: the frame's; sink: where the icon
  // goes, null for the desktop's tray; restore: brings the main window back; command: runs a
  // command of the tray menu; openWaiting: opens the messages that wait for the user.
  FrameTray(wxWindow& owner, AppServices& services, FrameTimers& timers, TraySink* sink, std::function<void()> restore,
            std::function<void(int id)> command, std::function<void()> openWaiting);
  ~FrameTray();
  FrameTray(const FrameTray&) = delete;
  FrameTray& operator=(const FrameTray&) = delete;

  TrayAnimator& Animator() { return animator_; }
  // "status-notifier", "toolkit", "none", or "sink" for one handed in.
  const char* Kind() const;
  // The user can bring a hidden main window back through the tray icon (there is a tray).
  bool CanBringBack() const;

  // The user's double click: while the tray blinks for a waiting chat or friend notice, that is
  // opened (the main window stays as it is); otherwise the online or logging-in icon as the
  // log-in stands, and the main window back in front.
  void DoubleClick();
  // The tray menu at the pointer: "显示主窗口", "隐藏主窗口", "恢复缺省大小", "关于Vorn" and "退出".
  void OpenMenu();

 private:
  wxWindow& owner_;
  AppServices& services_;
  std::unique_ptr<TrayIconHost> host_;
  TraySink* sink_;
  TrayAnimator animator_;
  std::function<void()> restore_;
  std::function<void(int)> command_;
  std::function<void()> openWaiting_;
};
