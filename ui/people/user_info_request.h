#pragma once
// How a window asks the service for a user's information and gets the answer: ask hands the
// request to the service under the window's request id (its 32-bit window handle), and the
// users of the answer reach answer on the UI thread. Today the request goes through the bridge
// and the main window hands the answer to the window whose handle the request carried, as
// "OnGetUserInfo" (the window handles that message with the same code); a registry of requests
// that calls answer itself can be handed in in its place, unchanged.

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/core/reply_records.h"
#include "ui/link/bridge_binding.h"

using UserInfoAnswer = std::function<void(const std::vector<UserInfoItem>& users)>;
// False when the request was not sent (no bridge, or not logged in).
using UserInfoAsk = std::function<bool(uint32_t requestId, uint32_t uid, UserInfoAnswer answer)>;

// BridgeRequestUserInfo(requestId, {uid}); the answer comes back as "OnGetUserInfo" to the window.
inline UserInfoAsk UserInfoThroughBridge(BridgeBinding& bridge) {
  return [&bridge](uint32_t requestId, uint32_t uid, const UserInfoAnswer&) {
    return bridge.BridgeRequestUserInfo(requestId, {uid});
  };
}
