/*
 * Converts line ends in one forward pass per function, each building a new string.
 */
#include "common/line_ends.h"

std::string CrLfToLf(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Only the CR is skipped; the next turn copies the LF, so CR CR LF leaves CR LF.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::string EditTextLines(std::string_view text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 3) == "\r\r\n") {
      // CR CR LF: a line end too (a text-mode write of a CR LF text).
      lines += '\n';
      i += 2;
    } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines += '\n';
      ++i;
    } else if (text[i] != '\n') {
      // A lone LF is dropped: "a\nb" gives "ab".
      lines += text[i];
    }
  }
  return lines;
}

std::string LfToCrLf(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    // An existing CR is not looked for, so CR LF becomes CR CR LF.
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}
