#pragma once
// The program's icon in the notification area, apart from any tray: which picture and tip it
// shows, and its three animations on the frame's timers 0 to 2 (500 ms each): the logging-in
// icon blinking with the online one, the new-message and the added-as-friend icons blinking
// with an empty one. At most one animation runs at a time. What the icon shows goes to a
// TraySink: the desktop's tray in the program, a recorder in tests.

#include <string>

#include "platform/clock.h"
#include "ui/core/frame_timers.h"

enum class TrayIcon { Empty, Online, LoggingIn, Message, Friend };

struct TrayLook {
  TrayIcon icon = TrayIcon::Empty;
  std::string tip;  // GBK, at most 63 bytes
  bool operator==(const TrayLook&) const = default;
};

class TraySink {
 public:
  virtual ~TraySink() = default;
  // Adds the icon, or changes what it shows.
  virtual void ShowTray(const TrayLook& look) = 0;
  virtual void RemoveTray() = 0;
};

class TrayAnimator {
 public:
  // The animations, also the ids of their timers.
  enum Kind { kLoggingIn = 0, kNewMessage = 1, kAddedAsFriend = 2 };
  static constexpr int kBlinkMs = 500;
  static constexpr size_t kTipBytes = 63;

  TrayAnimator(TraySink& sink, FrameTimers& timers, platform::Clock& clock);

  // Adds the icon when the main window is made: the online picture with AUTOLOGIN on (and the
  // logging-in animation), else the logging-in picture; the tip " OrvikVorn 2009".
  void Add(bool autoLogin);
  void Remove();

  // The online or the logging-in picture and tip; a running message animation stops, else a
  // running friend animation. The logging-in animation goes on.
  void SetTrayOnline(bool online);
  // Starts animation 0, 1 or 2 unless it runs already, and stops the other two; other kinds do
  // nothing.
  void StartTrayBlink(int kind);
  bool IsBlinking(int kind) const;
  // The online picture with the tip (cut to 63 bytes).
  void SetTrayTip(const std::string& tip);
  // The service reports the user logged in: a running logging-in animation stops and, unless a
  // message or friend animation runs, the online picture shows.
  void LoggedIn();
  // Timer 0, 1 or 2 came due: the animation's next step. False for any other id.
  bool OnTimer(int id);

  bool ShowsOnline() const { return online_; }

 private:
  void Stop(int kind);
  void Show(TrayIcon icon, const std::string& tip);
  void SetMessagePhase(bool bright);
  void SetFriendPhase(bool bright);

  TraySink& sink_;
  FrameTimers& timers_;
  platform::Clock& clock_;
  bool running_[3] = {false, false, false};
  bool online_ = true;
  bool messageBright_ = false;
  bool friendBright_ = false;
};
