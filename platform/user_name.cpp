/*
 * Looks up a uid with getpwuid_r; an error, such as a buffer too small, gives the same "uid N" as
 * an unknown user.
 */
#include "platform/user_name.h"

#include <pwd.h>

#include <vector>

namespace platform {

std::string UserName(uint32_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name) {
    return found->pw_name;
  }
  return "uid " + std::to_string(uid);
}

}  // namespace platform
