#pragma once
// The main frame's handlers of the service's state and transfer messages: the own status with
// the first log-in and the online report, the download list's states, the upload texts of the
// serving list, the end of a task, the lost link to the service (restarted at most once in 5
// seconds) and the update hand-over. (The peers' listings and the service-status lists go to
// the pages that asked for them, through the answer registry.) The frame registers them for
// its registered messages; they act on windows only through StatusWindows.

#include <cstdint>
#include <string>

#include "ui/link/bridge_binding.h"
#include "ui/link/frame_link_state.h"
#include "ui/link/frame_windows.h"
#include "ui/link/ui_message_table.h"

class ServiceStateHandlers {
 public:
  static constexpr int32_t kLoggedInState = 128;
  static constexpr int64_t kLoggingInBlinkMs = 500;
  static constexpr int64_t kRestartGuardMs = 5000;
  static constexpr int64_t kNeighbourDelayMs = 3400;

  // bridge: its wrappers that ask about other users follow the logged-in flag.
  ServiceStateHandlers(VornAppState& app, FrameLinkState& frame, StatusWindows& windows, BridgeBinding& bridge,
                       const UiMessageTable& messages, std::string programVersion);

  // "GetSelfStatus" (the answer text).
  void OnGetSelfStatus(const std::string& text);
  void OnGetDownloadState(const std::string& text);
  // "GetFtpStatus": the upload rate and count of the download view.
  void OnGetFtpStatus(const std::string& text);
  void OnTaskOver(const std::string& text);
  // "SockError": ends the service and starts it again, at most once until timer 3 fires.
  void OnSockError();
  // Timer 3 (it keeps running): the next "SockError" may restart the service again.
  void OnRestartGuardTimer();
  // "WM_NewVersion": the service installs a new version; with its close request ("Cmd" CLOSE)
  // the program closes in order so that the new files never replace a running program.
  void OnNewVersion(const std::string& text);
  // The online report (1 online, 0 offline) as a form page of the right view's tab strip.
  bool ReportOnlineState(bool online);

 private:
  void RunFirstLogin(const std::string& text);

  VornAppState& app_;
  FrameLinkState& frame_;
  StatusWindows& windows_;
  BridgeBinding& bridge_;
  const UiMessageTable& messages_;
  const std::string programVersion_;
};
