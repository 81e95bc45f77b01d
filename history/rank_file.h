#pragma once
// One line of the ranking file that the service downloads (the files most downloaded across the
// network yesterday): "<key>\t<size>\t<downloads>", where the key is one leading character, the
// file's path, one separating character and the 32 hexadecimal digits of the file's MD5. Further
// tabs inside the key belong to it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct RankEntry {
  std::string path;  // the file's path in the key
  std::string name;  // the part of the key's front after its last "/"
  std::string md5;   // 32 characters
  int32_t size = 0;
  int32_t downloads = 0;
  std::string downloadsText;  // the downloads field as written
};

// Nothing for a line with fewer than two tabs or a key of 34 characters or less: the ranking
// file ends there. Numbers read as stream extraction reads them (0 when there are no digits).
std::optional<RankEntry> ParseRankLine(std::string_view line);

// Decimal number as stream extraction reads it: blanks, an optional sign, digits; held at the
// limits of a 32-bit signed number; 0 when there are no digits.
int32_t StreamToInt(std::string_view text);
