/*
 * Turns outside text into a quoted, escaped form and finds where a text can be cut without
 * splitting a character. Both quoting functions walk the text from its start, one character at a
 * time, through the same helper, so they escape alike; the test for double-byte characters is
 * shared with the cutting.
 */
#include "common/log_quote.h"

namespace {

bool IsGbkLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
bool IsGbkTrail(unsigned char byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

void AppendHex(std::string& out, unsigned char byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0x0F];
}

// Appends the shown form of the character at text[i] (one byte, or a double-byte character) and
// returns how many bytes of text it took.
size_t AppendShown(std::string& out, std::string_view text, size_t i) {
  const unsigned char byte = static_cast<unsigned char>(text[i]);
  // A double-byte character is kept whole: its trail byte may be a backslash or a letter.
  if (GbkCharBytes(text, i) == 2) {
    out.append(text.substr(i, 2));
    return 2;
  }
  switch (byte) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\t':
      out += "\\t";
      break;
    default:
      if (byte < 0x20 || byte >= 0x7F) {
        AppendHex(out, byte);
      } else {
        out += static_cast<char>(byte);
      }
  }
  return 1;
}

}  // namespace

std::string QuoteForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size();) i += AppendShown(out, text, i);
  out += '"';
  return out;
}

std::string QuoteCutForLog(std::string_view text, size_t limit) {
  std::string out;
  out.reserve(limit + 32);
  out += '"';
  size_t i = 0;
  std::string shown;
  while (i < text.size()) {
    shown.clear();
    const size_t taken = AppendShown(shown, text, i);
    // The opening quote is not counted in the limit. With limit 3, the text a, b, line feed stops
    // after ab, because the two characters of \n would make 4; the size note then says 3 bytes.
    if (out.size() - 1 + shown.size() > limit) break;
    out += shown;
    i += taken;
  }
  out += '"';
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

// Steps from the start because a trail byte can also look like a lead byte, so looking back from
// the limit could misjudge it. Three letters and a double-byte character with limit 4 give 3.
size_t GbkCutLength(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t i = 0;
  while (i < limit) {
    const size_t step = GbkCharBytes(text, i);
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

// Needs i below text.size(). A lead byte at the very end, or before an invalid trail byte, counts
// as a single byte and is therefore shown as \xNN.
size_t GbkCharBytes(std::string_view text, size_t i) {
  return IsGbkLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                 IsGbkTrail(static_cast<unsigned char>(text[i + 1]))
             ? 2
             : 1;
}
