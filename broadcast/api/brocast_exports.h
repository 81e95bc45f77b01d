#pragma once
// The exports of the broadcast library (VornBrocast), looked up by name by the desktop program.

#include <cstdint>
#include <string>

#include "platform/window_messages.h"

#define BROCAST_EXPORT extern "C" __attribute__((visibility("default")))

// Stores the window that receives server broadcasts and the user's identity.
BROCAST_EXPORT void Init(platform::HWND mainWindow, uint32_t uid, std::string nickname, std::string ip, int32_t level,
                         std::string version);
// Starts the heartbeat and receive threads; the receive thread's handle.
BROCAST_EXPORT uintptr_t StartVornBrocastThread();
// Sends the log-out and stops both threads.
BROCAST_EXPORT void EndVornBrocastThread();
// Asks the program at the peer's address for its version; the answer reaches the window sid as
// "OnOtherUserMsg".
BROCAST_EXPORT void GetHisVersion(uint32_t sid, std::string peerIp);
