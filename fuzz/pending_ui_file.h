#pragma once
// The pending-text file "Chat\uimsg.xml": the input read as the file, its texts written back and
// read again (they come back as they were), and, cut at its zero bytes, as the texts of a file
// that is built and read. For the fuzz target and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "service/command/pending_ui_file.h"

// How many texts the input held as a file.
inline size_t FeedPendingUiFile(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> texts = ParsePendingUiFile(input);
  for (const std::string& text : texts) FuzzCheck(!text.empty(), "an empty element is skipped");
  FuzzCheck(ParsePendingUiFile(BuildPendingUiFile(texts)) == texts, "texts read from a file write back as they were");

  // The input's pieces between zero bytes as the texts of a file: each comes back byte for byte.
  std::vector<std::string> pieces;
  for (size_t start = 0; start <= input.size();) {
    size_t end = input.find('\0', start);
    if (end == std::string::npos) end = input.size();
    if (end > start) pieces.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  FuzzCheck(ParsePendingUiFile(BuildPendingUiFile(pieces)) == pieces, "written texts read back byte for byte");
  return texts.size();
}
