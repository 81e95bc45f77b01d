#pragma once
// Small helpers used across the service: program folder, local adapter address, the lock type,
// text splitting, the folder walker, zlib wrappers and the user description file.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/network_adapters.h"

// The program folder as GBK text, ending in "/" (or $VORN_HOME).
std::string GetProgramDir();

std::optional<platform::AdapterInfo> FindAdapterWithGateway();
// Host-order IPv4 address of the first adapter with a gateway (its dotted text in ipText);
// 0 and ipText unchanged when there is none.
uint32_t GetLocalAdapterIp(std::string& ipText);

// The service's lock type: recursive, neither copied nor moved.
class CriticalSection {
 public:
  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

// Enters the section for the life of the guard.
class CriticalSectionGuard {
 public:
  explicit CriticalSectionGuard(CriticalSection& section) : section_(section) { section_.Enter(); }
  ~CriticalSectionGuard() { section_.Leave(); }
  CriticalSectionGuard(const CriticalSectionGuard&) = delete;
  CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

 private:
  CriticalSection& section_;
};

std::vector<std::string> SplitText(const std::string& text, const std::string& separators, bool dropEmpty,
                                   const std::string& filler);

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

// zlib compress at the default level; nullopt (with "compress error " on stdout) on failure.
std::optional<std::string> CompressBuffer(const void* data, size_t length);
// zlib uncompress into at most 15 times the compressed length; nullopt (with
// "uncompress error " on stdout) on failure, including data that expands further.
std::optional<std::string> UncompressBuffer(const void* data, size_t length);

// The text of "user/<uid>.desc" in the program folder up to its first zero byte; "" when missing.
std::string ReadUserDescription(uint32_t uid);
