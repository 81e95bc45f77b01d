#pragma once
// One exchange with the user server, as the account requests and the points upload make it.

#include <cstdint>
#include <string>

namespace platform {
class Clock;
}

enum class UserSvrOutcome { kNoConnection, kNoAnswer, kAnswered };

// One request to host:port and its answer (fresh connection, one frame each way); the socket's
// waits run on clock.
UserSvrOutcome ExchangeWithUserServerAt(const std::string& host, uint16_t port, const std::string& request,
                                        std::string& answer, platform::Clock& clock);
