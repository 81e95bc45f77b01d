#pragma once
// The name of a local user, for lines that tell who holds something (a lock, a port).

#include <cstdint>
#include <string>

namespace platform {

// The user's name as the user database has it, or "uid N" when it does not know the user.
std::string UserName(uint32_t uid);

}  // namespace platform
