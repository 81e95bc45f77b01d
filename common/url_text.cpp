/*
 * Percent-encodes text byte by byte, so a multi-byte character becomes several escapes; 0x2F gives
 * "%2F".
 */
#include "common/url_text.h"

void AppendPercentByte(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

std::string PercentEscape(std::string_view bytes, std::string_view kept) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The 0x80 test keeps a high byte from passing through even when kept contains it.
    if (IsAsciiAlnum(byte) || (byte < 0x80 && kept.find(c) != std::string_view::npos)) {
      out += c;
    } else {
      AppendPercentByte(out, byte);
    }
  }
  return out;
}
