#pragma once
// The history library's files: the input read as a browse, a download and a search history file
// (every line parsed, what was parsed written again and read back the same; the three files loaded
// by the store and sorted), and as the ranking file "rank_10000" (lines read up to the first that
// is not an entry). For the fuzz target and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "history/history_line.h"
#include "history/profile_store.h"
#include "history/rank_file.h"
#include "history/text_lines.h"

inline bool SameHistoryRecord(const BrowseRecord& a, const BrowseRecord& b) {
  return a.time == b.time && a.number == b.number && a.url == b.url && a.valid == b.valid;
}
inline bool SameHistoryRecord(const DownloadRecord& a, const DownloadRecord& b) {
  return a.time == b.time && a.value1 == b.value1 && a.name == b.name && a.path == b.path && a.valid == b.valid &&
         a.value2 == b.value2;
}
inline bool SameHistoryRecord(const QueryRecord& a, const QueryRecord& b) {
  return a.time == b.time && a.query == b.query && a.valid == b.valid;
}

// How many lines of the text parse as records of Line; each writes and reads back the same.
template <class Line>
size_t ParseHistoryLines(std::string_view text) {
  size_t parsed = 0;
  ForEachLine(text, [&](std::string_view line) {
    const std::optional<typename Line::Record> record = Line::Parse(line);
    if (!record) return true;
    ++parsed;
    std::string written = Line::Format(*record);
    FuzzCheck(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0, "a line ends with CR LF");
    written.resize(written.size() - 2);
    FuzzCheck(written.find_first_of("\r\n") == std::string::npos, "a written record is one line");
    const std::optional<typename Line::Record> back = Line::Parse(written);
    FuzzCheck(back && SameHistoryRecord(*back, *record), "a written record reads back the same");
    return true;
  });
  return parsed;
}

// A folder of this process for the store's files, removed at its end.
inline const std::string& HistoryFuzzFolder() {
  static const FuzzTempFolder folder("vorn-history-fuzz");
  return folder.Path();
}

// How many history records and ranking entries the input held.
inline size_t FeedHistoryFiles(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t read = ParseHistoryLines<BrowseLine>(input) + ParseHistoryLines<DownloadLine>(input) +
                ParseHistoryLines<QueryLine>(input);

  // The three files of user 7, loaded and sorted by the store.
  const std::string& folder = HistoryFuzzFolder();
  for (const char* suffix : {BrowseLine::kSuffix, DownloadLine::kSuffix, QueryLine::kSuffix}) {
    std::ofstream(folder + "/7" + suffix, std::ios::binary | std::ios::trunc) << input;
  }
  ProfileStore store;
  store.Init(7, folder);
  for (const BrowseRecord& record : store.SortBrowseByHost()) FuzzCheck(record.index >= 0, "indexed");
  store.SortBrowseByTime();
  store.SortDownloadByTime();
  store.SortQueryByTime();

  // The ranking file.
  ForEachLine(input, [&](std::string_view line) {
    const std::optional<RankEntry> entry = ParseRankLine(line);
    if (!entry) return false;
    ++read;
    FuzzCheck(entry->md5.size() == 32, "an entry's MD5 has 32 characters");
    FuzzCheck(entry->name.find('/') == std::string::npos, "the name is what follows the last slash");
    return true;
  });
  return read;
}
