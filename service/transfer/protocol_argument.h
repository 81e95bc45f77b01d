#pragma once
// A text that goes into a protocol line (an FTP argument, an HTTP request target) must not hold a
// line break or a zero byte: the server would read the rest as a line or command of its own.

#include <string>

inline bool IsSafeProtocolArgument(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}
