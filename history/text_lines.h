#pragma once
// Reading the library's text files line by line: every reader takes LF and CR LF line ends.

#include <string_view>

// Calls onLine(line) for every line of text, without its line end; a last line without a line
// end counts too. onLine returns false to stop.
template <class OnLine>
void ForEachLine(std::string_view text, OnLine onLine) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!onLine(line)) return;
  }
}
