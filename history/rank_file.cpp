/*
 * Takes a line apart from its right end, because only the last two tabs are sure to be separators
 * while the key may hold tabs of its own. The separator and digits at the key's end are then cut
 * off by counting.
 */
#include "history/rank_file.h"

#include <cctype>
#include <limits>

namespace {

constexpr size_t kMd5Length = 32;
constexpr size_t kShortestKeyTab = 35;  // a key needs the lead character, a path, a separator, the MD5

}  // namespace

int32_t StreamToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // One above the largest int32_t, so that -2147483648 can be reached; a positive value held here
  // gives 2147483647.
  const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at each digit keeps the multiplication far inside 64 bits, however many
    // digits follow.
    if (value > limit) value = limit;
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(value >= limit ? limit - 1 : value);
}

std::optional<RankEntry> ParseRankLine(std::string_view line) {
  const size_t last = line.rfind('\t');
  if (last == std::string_view::npos || last == 0) return std::nullopt;
  const size_t tab = line.rfind('\t', last - 1);
  // With tab at 35 the front is 35 - 33 = 2 characters long: the lead character and one of the
  // path.
  if (tab == std::string_view::npos || tab < kShortestKeyTab) return std::nullopt;
  RankEntry entry;
  entry.downloadsText = std::string(line.substr(last + 1));
  entry.downloads = StreamToInt(entry.downloadsText);
  entry.size = StreamToInt(line.substr(tab + 1, last - tab - 1));
  // Positions 0 .. tab - 34 are the lead character and the path.
  const std::string_view front = line.substr(0, tab - kMd5Length - 1);
  entry.path = std::string(front.substr(1));
  const size_t slash = front.rfind('/');
  entry.name = std::string(slash == std::string_view::npos ? front : front.substr(slash + 1));
  entry.md5 = std::string(line.substr(tab - kMd5Length, kMd5Length));
  return entry;
}
