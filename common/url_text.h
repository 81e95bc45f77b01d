#pragma once
// Bytes written into a web address or a query: percent-encoding with upper-case hex digits.

#include <string>
#include <string_view>

// ASCII letters and digits and the characters of `kept` stay; every other byte becomes "%XX".
std::string PercentEscape(std::string_view bytes, std::string_view kept = {});
// Appends the byte as "%XX".
void AppendPercentByte(std::string& out, unsigned char byte);
// An ASCII letter or digit (never a byte of a double-byte character).
inline bool IsAsciiAlnum(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}
