#pragma once
// What the main frame's handlers of the service's messages keep for the frame (first log-in, last
// search addresses, logging-in animation, restart guard, update pending); beside it they read and
// write the application's state (VornAppState: own status, log-in and punishment flags, the
// remembered user, the online count, the open find-users dialog, the closing flag). UI thread only.

#include <cstdint>
#include <string>

#include "ui/core/vorn_app_state.h"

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
enum HandlerTimer : int {
  kLoggingInTimer = 0,     // the tray's logging-in animation, every 500 ms
  kRestartGuardTimer = 3,  // clears the restart guard after 5 s
  kNeighbourTimer = 7,     // asks for the neighbour list for the my-network tree
};
