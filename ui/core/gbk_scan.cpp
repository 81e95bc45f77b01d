/*
 * Scans GBK text character by character, so that a trail byte equal to an ASCII letter or
 * separator is not taken for one; lowering and searching share one rule for a character's length.
 */
#include "ui/core/gbk_scan.h"

namespace {

// The length of the character at pos: 2 for a GBK lead byte with a byte after it, else 1.
size_t CharLength(std::string_view text, size_t pos) {
  const unsigned char byte = static_cast<unsigned char>(text[pos]);
  // A lead byte that ends the text counts as one byte, so stepping cannot pass the end.
  return byte >= 0x81 && byte <= 0xFE && pos + 1 < text.size() ? 2 : 1;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string LowerGbk(std::string_view text) {
  std::string lower(text);
  for (size_t i = 0; i < lower.size();) {
    const size_t step = CharLength(lower, i);
    if (step == 1) lower[i] = LowerAscii(lower[i]);
    i += step;
  }
  return lower;
}

size_t FindGbkChar(std::string_view text, std::string_view chars, size_t pos) {
  // The walk starts at 0 even for a later pos, because starting at pos could land on a trail byte
  // and misread what follows.
  size_t i = 0;
  while (i < text.size()) {
    const size_t step = CharLength(text, i);
    if (i >= pos && step == 1 && chars.find(text[i]) != std::string_view::npos) return i;
    i += step;
  }
  return std::string::npos;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}
