#pragma once
// The log-in state: one word of the server directory that the peer node reads and sets and the user
// interface sees as "ONLINESTATE".

#include <cstdint>

constexpr uint32_t kLoginPending = 1;  // a log-in runs, or the user server timed out
constexpr uint32_t kLoginUserServerOnly = 0x100;
constexpr uint32_t kLoginDone = 0x80;  // the heartbeat server accepted the ticket
constexpr uint32_t kLoginHeartbeatLost = 0;
