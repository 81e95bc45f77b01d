/*
 * Expands the message list into a name table in enumerator order, so one index serves enumerator,
 * name and registered number; Count is not a valid index.
 */
#include "bridge/bridge_messages.h"

namespace {

constexpr std::array<const char*, kBridgeMessageCount> kNames = {
#define VORN_BRIDGE_MESSAGE_NAME(enumerator, name) name,
    VORN_BRIDGE_MESSAGES(VORN_BRIDGE_MESSAGE_NAME)
#undef VORN_BRIDGE_MESSAGE_NAME
};

}  // namespace

const char* BridgeMessageName(BridgeMessage message) { return kNames[static_cast<size_t>(message)]; }

BridgeMessageIds::BridgeMessageIds() {
  for (size_t i = 0; i < kBridgeMessageCount; ++i) ids_[i] = platform::RegisterWindowMessageA(kNames[i]);
}
