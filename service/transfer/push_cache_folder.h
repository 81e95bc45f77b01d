#pragma once
// The hidden cache folder ".tmp" inside the share root, where downloads that the heartbeat
// server pushes land so that other peers can fetch them from this node. Partial downloads
// (names holding ".blk" or ".map") are thrown away at start; finished files stay 14 days, and
// all of them go when the folder holds more than 512 MiB.
//
// The share root is read once and kept: a later change of "PubRoot" does not move the folder.
// Without an absolute share root there is no cache folder at all: nothing is created, cleaned
// or downloaded.

#include <cstdint>
#include <string>

#include "platform/clock.h"

class ConfigStore;

constexpr uint64_t kCacheFolderLimit = 536870912;
constexpr int kCacheKeepDays = 14;

class PushCacheFolder {
 public:
  // shareRoot is the value of "PubRoot"; the files' ages are taken on clock.
  PushCacheFolder(std::string shareRoot, const platform::Clock& clock);
  // Reads "PubRoot" from the store.
  static PushCacheFolder FromConfig(ConfigStore& config, const platform::Clock& clock);

  // False when the share root is empty or relative.
  bool Usable() const { return usable_; }
  // share root + "/.tmp/" ("" when not usable).
  const std::string& Folder() const { return folder_; }

  // Creates the folder when missing (only when the share root exists) and cleans it: with
  // clear, every partial file and finished files older than 14 days; without, only when it
  // holds more than 512 MiB, every finished file and partial files older than 14 days.
  void PrepareCacheFolder(bool clear) const;
  // share root + "/.tmp/" + name for a plain file name; "" for anything else (empty, ".", "..",
  // holding "/" or "\" or a zero byte), or when there is no cache folder.
  std::string CacheFolderPath(const std::string& fileName) const;

 private:
  const platform::Clock& clock_;
  std::string folder_;
  bool usable_ = false;
};

// The sizes of a folder's files added up (sub-folders are not entered and count 0).
uint64_t FolderSize(const std::string& folder);
// Deletes files of the folder as described at PushCacheFolder::PrepareCacheFolder.
void CleanCacheFolder(const std::string& folder, bool partialFirst, const platform::Clock& clock);
// True when the file was modified more than days x 86,400 seconds before now on clock; false
// when it cannot be examined.
bool IsFileOlderThanDays(const std::string& path, int days, const platform::Clock& clock);
