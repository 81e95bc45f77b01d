#pragma once
// The folder walker: the entries of one folder, or one named entry.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/file_system.h"

// One entry found by DirIterator.
struct DirEntry {
  std::string name;           // GBK
  std::string folder;         // the folder walked (GBK, as given to Open)
  std::string virtualFolder;  // the virtual folder name given to Open
  bool isDirectory = false;
  bool isHidden = false;
  uint64_t size = 0;
  time_t modified = 0;
  bool isLink = false;  // a symbolic link: size, time and kind are its target's
};

// Walks one folder, or finds one named entry. Names beginning with "." and system entries
// (not a regular file or folder) are skipped.
class DirIterator {
 public:
  bool Open(const std::string& path, const std::string& virtualFolder, bool isFolder);
  bool Next(DirEntry& entry);
  void Close();
  // Entries left out because their names cannot be written in GBK.
  size_t Unconvertible() const { return unconvertible_; }

 private:
  std::string folder_;
  std::string virtualFolder_;
  std::vector<platform::DirListEntry> entries_;
  size_t next_ = 0;
  size_t unconvertible_ = 0;
  bool open_ = false;
};
