#pragma once
// ".dircache" inside a listed folder: a slow listing kept for three hours. Binary, little-endian:
// total high word, total low word, the 16-byte folder digest, the text's length n, n bytes of
// DirList text.

#include <cstdint>
#include <ctime>
#include <string>

#include "common/md5.h"

struct DirCacheFile {
  static constexpr time_t kLifetimeSeconds = 10800;
  static constexpr size_t kHeadSize = 28;

  uint64_t total = 0;
  MD5Digest digest;
  std::string text;

  // The file's path for a local folder (without a trailing separator).
  static std::string PathFor(const std::string& localFolder);

  // Reads the cache of a folder when it was written less than three hours before now. False
  // when it is missing, older, unreadable or inconsistent (a length beyond the file's size).
  bool Read(const std::string& localFolder, time_t now);
  // Replaces the cache file atomically; false when it cannot be written.
  bool Write(const std::string& localFolder) const;

  std::string Encode() const;
  // False for a head that is short or whose length runs past the bytes.
  bool Decode(const std::string& bytes);
};
