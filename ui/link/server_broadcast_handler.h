#pragma once
// The main frame's handler of the broadcast library's "OnServerBrocastMsg": the expired-version
// question, the remote settings a broadcast rewrites, the top view's advertisement, the bottom
// bar's introduction, the broadcast pop-ups and the system-message log (server_broadcast.h
// decides; this carries it out through BroadcastWindows).

#include <ctime>
#include <functional>
#include <string>

#include "ui/core/remote_ui_settings.h"
#include "ui/link/frame_link_state.h"
#include "ui/link/frame_windows.h"

class ServerBroadcastHandler {
 public:
  ServerBroadcastHandler(
      VornAppState& app, BroadcastWindows& windows, const RemoteUISettings& remote, std::string programVersion,
      std::function<time_t()> now = [] { return std::time(nullptr); });

  // The broadcast text ("MSGTYPE", "MSGVALUE").
  void OnServerBrocastMsg(const std::string& text);

 private:
  VornAppState& app_;
  BroadcastWindows& windows_;
  const RemoteUISettings& remote_;
  const std::string programVersion_;
  std::function<time_t()> now_;
};
