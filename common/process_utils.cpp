#include "common/process_utils.h"

#include <limits>

#include <zlib.h>

#include "common/log.h"
#include "common/text_numbers.h"
#include "platform/program_dir.h"

std::string GetProgramDir() { return platform::ProgramDirGbk(); }

std::optional<platform::AdapterInfo> FindAdapterWithGateway() {
  for (auto& adapter : platform::ListAdapters()) {
    // "0.0.0.0" is seven characters: an adapter without a gateway.
    if (adapter.gatewayText.size() > 7) return std::move(adapter);
  }
  return std::nullopt;
}

uint32_t GetLocalAdapterIp(std::string& ipText) {
  const auto adapter = FindAdapterWithGateway();
  if (!adapter) return 0;
  ipText = adapter->ipText;
  uint32_t ip = 0;
  return platform::TextToIpv4(ipText, ip) ? ip : 0;
}

std::vector<std::string> SplitText(const std::string& text, const std::string& separators, bool dropEmpty,
                                   const std::string& filler) {
  std::vector<std::string> items;
  if (text.empty() || separators.empty()) return items;
  auto add = [&](size_t from, size_t to) {
    if (from < to) {
      items.push_back(text.substr(from, to - from));
    } else if (!dropEmpty) {
      items.push_back(filler);
    }
  };
  size_t c = 0;
  for (size_t e; (e = text.find_first_of(separators, c)) != std::string::npos; c = e + 1) add(c, e);
  add(c, text.size());
  return items;
}

bool DirIterator::Open(const std::string& path, const std::string& virtualFolder, bool isFolder) {
  Close();
  virtualFolder_ = virtualFolder;
  if (isFolder) {
    folder_ = path;
    open_ = platform::ListDir(path, entries_, &unconvertible_);
    if (!open_) Close();
    return open_;
  }
  // One named entry: list its parent folder and keep only that entry. A trailing separator
  // ("share/") names the folder itself.
  std::string trimmed = path;
  while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
  std::string parent, name;
  if (!SplitPath(trimmed, parent, name)) {
    name = trimmed;
    parent.clear();
  }
  if (name.empty()) return false;
  std::vector<platform::DirListEntry> listing;
  if (!platform::ListDir(parent.empty() ? "." : parent, listing)) return false;
  for (auto& entry : listing) {
    if (entry.name != name) continue;
    entries_.push_back(std::move(entry));
    folder_ = parent.empty() ? parent : parent.substr(0, parent.size() - 1);
    open_ = true;
    return true;
  }
  Close();
  return false;
}

bool DirIterator::Next(DirEntry& entry) {
  while (open_ && next_ < entries_.size()) {
    const platform::DirListEntry& found = entries_[next_++];
    // Leaves out ".", "..", every other dot-name and anything that is not a file or folder.
    if ((!found.name.empty() && found.name[0] == '.') || found.isSystem) continue;
    entry.name = found.name;
    entry.folder = folder_;
    entry.virtualFolder = virtualFolder_;
    entry.isDirectory = found.isDirectory;
    entry.isHidden = found.isHidden;
    entry.isLink = found.isLink;
    entry.size = found.size;
    entry.modified = found.modified;
    return true;
  }
  return false;
}

void DirIterator::Close() {
  folder_.clear();
  virtualFolder_.clear();
  entries_.clear();
  next_ = 0;
  unconvertible_ = 0;
  open_ = false;
}

std::optional<std::string> CompressBuffer(const void* data, size_t length) {
  if (data == nullptr && length > 0) {
    LogLine("compress error ");
    return std::nullopt;
  }
  uLongf outLength = compressBound(length);
  std::string out(outLength, '\0');
  const Bytef* source = data ? static_cast<const Bytef*>(data) : reinterpret_cast<const Bytef*>("");
  if (compress(reinterpret_cast<Bytef*>(out.data()), &outLength, source, length) != Z_OK) {
    LogLine("compress error ");
    return std::nullopt;
  }
  out.resize(outLength);
  return out;
}

std::optional<std::string> UncompressBuffer(const void* data, size_t length) {
  constexpr size_t kMaxExpansion = 15;
  // zlib stops at the end of the bounded output and reports an error, so data that expands
  // further than the room is refused without being written past it.
  if (data == nullptr || length == 0 || length > std::numeric_limits<uLong>::max() / kMaxExpansion) {
    LogLine("uncompress error ");
    return std::nullopt;
  }
  uLongf outLength = length * kMaxExpansion;
  std::string out(outLength, '\0');
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &outLength, static_cast<const Bytef*>(data), length) !=
      Z_OK) {
    LogLine("uncompress error ");
    return std::nullopt;
  }
  out.resize(outLength);
  return out;
}

std::string ReadUserDescription(uint32_t uid) {
  const std::string path = GetProgramDir() + "user/" + FormatUInt(static_cast<int32_t>(uid)) + ".desc";
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return {};
  const size_t zero = bytes.find('\0');
  if (zero != std::string::npos) bytes.resize(zero);
  return bytes;
}
