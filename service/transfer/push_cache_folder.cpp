#include "service/transfer/push_cache_folder.h"

#include <vector>

#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/transfer/share_paths.h"

namespace {

bool IsPartialName(const std::string& name) {
  return name.find(".blk") != std::string::npos || name.find(".map") != std::string::npos;
}

}  // namespace

PushCacheFolder::PushCacheFolder(std::string shareRoot, const platform::Clock& clock) : clock_(clock) {
  // A relative root would put the folder wherever the service runs, an empty one at the
  // file-system root: neither is a share.
  usable_ = !shareRoot.empty() && shareRoot[0] == '/';
  if (usable_) folder_ = shareRoot + "/.tmp/";
}

PushCacheFolder PushCacheFolder::FromConfig(ConfigStore& config, const platform::Clock& clock) {
  return PushCacheFolder(config.GetString("PubRoot"), clock);
}

void PushCacheFolder::PrepareCacheFolder(bool clear) const {
  if (!usable_) return;
  // The name begins with "." and is therefore hidden; the folder is made one level deep only.
  const std::string parent = folder_.substr(0, folder_.size() - 6);
  if (!platform::IsDirectory(folder_) && platform::IsDirectory(parent.empty() ? "/" : parent)) {
    platform::MakeDirs(folder_);
  }
  if (clear) {
    CleanCacheFolder(folder_, true, clock_);
  } else if (FolderSize(folder_) > kCacheFolderLimit) {
    CleanCacheFolder(folder_, false, clock_);
  }
}

std::string PushCacheFolder::CacheFolderPath(const std::string& fileName) const {
  if (!usable_ || fileName.empty() || fileName == "." || fileName == "..") return {};
  if (fileName.find('/') != std::string::npos || HasBackslash(fileName) || fileName.find('\0') != std::string::npos) {
    return {};
  }
  const std::string path = folder_ + fileName;
  // The parent of the result must be the cache folder itself.
  const size_t cut = path.rfind('/');
  if (cut == std::string::npos || path.compare(0, cut + 1, folder_) != 0 || cut + 1 != folder_.size()) return {};
  return path;
}

uint64_t FolderSize(const std::string& folder) {
  std::vector<platform::DirListEntry> entries;
  if (!platform::ListDir(folder, entries)) return 0;
  uint64_t size = 0;
  for (const auto& entry : entries)
    if (!entry.isDirectory) size += entry.size;
  return size;
}

void CleanCacheFolder(const std::string& folder, bool partialFirst, const platform::Clock& clock) {
  std::vector<platform::DirListEntry> entries;
  if (!platform::ListDir(folder, entries)) return;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  for (const auto& entry : entries) {
    if (entry.isDirectory) continue;
    const std::string path = base + entry.name;
    const bool partial = IsPartialName(entry.name);
    // At start partial files go at once; when the folder is too large finished files do.
    const bool deleteNow = partial == partialFirst || IsFileOlderThanDays(path, kCacheKeepDays, clock);
    if (deleteNow) platform::RemoveFile(path);
  }
}

bool IsFileOlderThanDays(const std::string& path, int days, const platform::Clock& clock) {
  const platform::FileStatus status = platform::StatFile(path);
  if (!status.exists) return false;
  return clock.WallSeconds() - status.modified > static_cast<time_t>(days) * 86400;
}
