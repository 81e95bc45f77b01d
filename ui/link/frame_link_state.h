#pragma once
// What the main frame's handlers of the service's messages read and write: the application's
// state that other windows share (own status, log-in and punishment flags, the remembered user,
// the online count, the open find-users dialog, the closing flag) and the frame's own (first
// log-in, last search addresses, logging-in animation, restart guard, update pending). Read and
// written on the UI thread only, apart from the closing flag.

#include <cstdint>
#include <string>

#include "platform/window_messages.h"
#include "ui/core/closing_flag.h"
#include "ui/core/reply_records.h"
#include "ui/core/ui_settings.h"

struct AppLinkState {
  std::string programDir;  // GBK, ends with a separator
  CUISettings settings;    // FORBIDSOUND is read here
  ClosingFlag closing;
  SelfStatusInfo selfStatus;
  bool loggedIn = false;
  uint32_t userId = 0;  // the user last seen logged in; 0 after the service was lost
  bool punished = false;
  uint32_t onlineServerCount = 0;      // the last number of users online above 10
  platform::HWND findUsersWindow = 0;  // the open find-users dialog, 0 when none
};

struct FrameLinkState {
  bool firstLoginDone = false;
  std::string lastSearchUrl;
  std::string lastMd5SearchUrl;
  bool loggingIn = false;      // the tray shows the logging-in animation (timer 0)
  bool restartGuard = false;   // set by a service restart, cleared by timer 3
  bool updatePending = false;  // the service installs a new version: the close path leaves it running
  bool sensitiveWarningShown = false;
};

// The frame's timers that the handlers set and kill.
enum FrameTimer : int {
  kLoggingInTimer = 0,     // the tray's logging-in animation, every 500 ms
  kRestartGuardTimer = 3,  // clears the restart guard after 5 s
  kNeighbourTimer = 7,     // asks for the neighbour list for the my-network tree
};
