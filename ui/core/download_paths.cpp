#include "ui/core/download_paths.h"

#include <algorithm>

#include "platform/file_system.h"
#include "ui/core/custom_url.h"
#include "ui/core/name_lists.h"

namespace {

// The last separator of a GBK path ("/" anywhere, "\" only as a single-byte character), in one
// pass over the path (the name column of every download row is drawn from it every second).
size_t LastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t at = 0; at < path.size();) {
    const unsigned char byte = static_cast<unsigned char>(path[at]);
    // A lead byte with a byte after it starts a double-byte character (gbk_scan.h).
    if (byte >= 0x81 && byte <= 0xFE && at + 1 < path.size()) {
      at += 2;
      continue;
    }
    if (byte == '/' || byte == '\\') last = at;
    ++at;
  }
  return last;
}

}  // namespace

std::optional<std::string> ConfinedChildPath(const std::string& folder, const std::string& name) {
  if (!IsPlainFileName(name)) return std::nullopt;
  std::string base = platform::GbkToSlashes(folder);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string joined = platform::JoinPath(folder, name);
  // The joined path is the folder, one separator and the name: nothing else may have moved.
  const std::string expected = (base == "/" ? base : base + "/") + name;
  if (joined != expected) return std::nullopt;
  return joined;
}

std::string LocalFolderOf(const std::string& path) {
  const size_t at = LastSeparator(path);
  if (at == std::string::npos) return {};
  return at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

std::string LocalFileName(const std::string& path) {
  const size_t last = LastSeparator(path);
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string FreeNumberedPath(const std::string& path, const std::function<bool(const std::string&)>& taken,
                             int32_t first, int32_t* number) {
  // The number goes into the file's name, never into a folder name that holds a ".".
  const size_t last = LastSeparator(path);
  const std::string folder = last == std::string::npos ? std::string() : path.substr(0, last + 1);
  const std::string name = last == std::string::npos ? path : path.substr(last + 1);
  for (int32_t n = std::max<int32_t>(first, 1);; ++n) {
    std::string numbered = folder + AddNumberToFileName(name, n);
    if (taken(numbered)) continue;
    if (number) *number = n;
    return numbered;
  }
}

std::string SaveFolderFor(const std::string& chosen, const std::string& shareRoot, const std::string& programDir) {
  if (!chosen.empty()) return chosen;
  if (!shareRoot.empty()) return shareRoot;
  return platform::JoinPath(programDir, "Download");
}
