#pragma once
// A search server's answer as the desktop program reads it (the result file): whatever it holds,
// a read set is merged by MD5 (each file once, a 32-character MD5, a size, as many sources as
// mirrors), and a read cut short by its stop flag ends without a set. For the fuzz target and the
// test that replays its seeds.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/fuzz_check.h"
#include "ui/link/search_result_file.h"

// How many files the answer gave.
inline size_t FeedSearchResultText(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  SearchResultSet set;
  const bool read = ReadSearchResultText(text, set);
  FuzzCheck(static_cast<size_t>(set.fileCount) == set.items.size(), "the file count is the number of files");
  std::set<std::string> md5s;
  for (const SearchResultItem& item : set.items) {
    FuzzCheck(read && set.status == 0, "files only with a read set");
    FuzzCheck(item.md5.size() == 32 && md5s.insert(item.md5).second, "each file once, by its MD5");
    FuzzCheck(item.size > 0 && !item.name.empty(), "a file has a size and a name");
    FuzzCheck(item.mirrorCount >= 1 && static_cast<size_t>(item.mirrorCount) == item.sources.size(),
              "a source for each mirror");
  }
  const std::atomic<bool> stop{true};
  SearchResultSet stopped;
  const bool readStopped = ReadSearchResultText(text, stopped, &stop);
  FuzzCheck(!readStopped || stopped.status != 0, "a stopped read gives no files");
  return set.items.size();
}
