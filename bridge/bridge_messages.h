#pragma once
// The 51 registered window messages of the bridge, registered in the order of
// VORN_BRIDGE_MESSAGES when the library is loaded. The desktop program registers the same names and so gets the same
// numbers.

#include <array>
#include <cstddef>

#include "common/window_message_names.h"
#include "platform/window_messages.h"

enum class BridgeMessage : size_t {
#define VORN_BRIDGE_MESSAGE_ENUMERATOR(enumerator, name) enumerator,
  VORN_BRIDGE_MESSAGES(VORN_BRIDGE_MESSAGE_ENUMERATOR)
#undef VORN_BRIDGE_MESSAGE_ENUMERATOR
      Count
};

inline constexpr size_t kBridgeMessageCount = static_cast<size_t>(BridgeMessage::Count);
static_assert(kBridgeMessageCount == 51);

// The registered name of a message ("WM_NewVersion" for NewVersion).
const char* BridgeMessageName(BridgeMessage message);

// The numbers of all 51 names, registered at construction in their order.
class BridgeMessageIds {
 public:
  BridgeMessageIds();
  platform::UINT operator[](BridgeMessage message) const { return ids_[static_cast<size_t>(message)]; }

 private:
  std::array<platform::UINT, kBridgeMessageCount> ids_{};
};
