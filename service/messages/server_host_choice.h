#pragma once
// Orders the pair of built-in user-server host names that registration tries: the
// education-network host first, while the flag is set (it always is).

#include <cstdint>
#include <string>

class ServerHostChoice {
 public:
  // The built-in names: both reach a user server on this machine, so a fresh installation finds
  // the local network's stand-in servers without any setting.
  static constexpr const char* kEducationHost = "127.0.0.1";
  static constexpr const char* kPublicHost = "localhost";

  ServerHostChoice() = default;

  std::string FirstHost() const { return educationNetwork_ ? kEducationHost : kPublicHost; }
  std::string SecondHost() const { return educationNetwork_ ? kPublicHost : kEducationHost; }

 private:
  uint8_t educationNetwork_ = 1;
};
