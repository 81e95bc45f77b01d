/*
 * Decoding copies plain stretches through and turns each six-character group into two bytes, with
 * from marking where the uncopied text begins.
 */
#include "ui/core/percent_pairs.h"

namespace {

// One byte from two digit characters; a bad digit counts -1, as the system always read it.
char PairByte(char high, char low) {
  // With -1 for a bad digit, "G1" gives 16 * -1 + 1 = -15, which the mask turns into 0xF1.
  const int value = 16 * HexDigitTextValue(std::string(1, high)) + HexDigitTextValue(std::string(1, low));
  return static_cast<char>(static_cast<unsigned>(value) & 0xFF);
}

}  // namespace

int HexDigitTextValue(const std::string& text) {
  if (text.size() != 1) return -1;
  const char c = text[0];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodePercentPairs(const std::string& text) {
  if (text.find('%') == std::string::npos) return text;
  std::string out;
  size_t from = 0;
  for (size_t q = text.find('%'); q != std::string::npos; q = text.find('%', from)) {
    // "%D6%D0" has exactly five characters after its first "%", the least that a group needs.
    if (text.size() - q - 1 < 5) break;
    out.append(text, from, q - from);
    out += PairByte(text[q + 1], text[q + 2]);
    out += PairByte(text[q + 4], text[q + 5]);
    from = q + 6;
  }
  if (from < text.size()) out.append(text, from, std::string::npos);
  return out;
}
