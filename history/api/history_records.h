#pragma once
// The records of the user's history as the history library keeps them and hands them to the
// desktop program (by copy).

#include <cstdint>
#include <string>

// One browsed peer folder.
struct BrowseRecord {
  int32_t index = 0;   // position in the list after the last sorted read
  int32_t time = 0;    // seconds since 1970 (UTC)
  int32_t number = 0;  // the program stores the peer's user id
  std::string url;     // "vorn://" + user id + folder path
  bool written = false;
  bool valid = true;
};

// One downloaded file.
struct DownloadRecord {
  int32_t index = 0;
  int32_t time = 0;
  int32_t value1 = 0;  // the caller's number, never interpreted (the program stores 0)
  std::string name;    // the program stores the local path of the file
  std::string path;    // the program stores the search word that found it
  int32_t value2 = 0;  // the caller's number (the program stores the number of sources)
  bool written = false;
  bool valid = true;
};

// One search.
struct QueryRecord {
  int32_t index = 0;
  int32_t time = 0;
  std::string query;
  bool written = false;
  bool valid = true;
};
