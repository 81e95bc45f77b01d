#pragma once
// The records the bridge builds from the log-in and registration answers and hands to the
// desktop program by address (lParam of "Login" and "Register"): one definition for both, so the
// program reads the bridge's record in place. The error text comes first, so a pointer to a
// record is also a pointer to it.

#include <cstdint>
#include <string>

// "REGISTER" -> "Register": an empty error text and the new user id, or "email exists" /
// "server error" and 0.
struct RegisterReply {
  std::string errorText;
  uint32_t uid = 0;
};

// "LOGIN" -> "Login": an empty error text on success.
struct LoginReply {
  std::string errorText;
  uint32_t cardTimeoutSecond = 0;
  uint32_t lastAccountTime = 0;
};
