/*
 * Lists a folder in one go and hands out its entries one at a time. Open fills the entry list,
 * either with the whole folder or with a single entry picked from its parent's listing, and Next
 * moves an index through it, filtering as it goes. Each Open first clears the former walk.
 */
#include "common/dir_iterator.h"

#include <utility>

#include "common/text_numbers.h"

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
  // An empty path, or one of separators alone, names no entry.
  if (name.empty()) return false;
  std::vector<platform::DirListEntry> listing;
  if (!platform::ListDir(parent.empty() ? "." : parent, listing)) return false;
  for (auto& entry : listing) {
    if (entry.name != name) continue;
    entries_.push_back(std::move(entry));
    // The last character of parent is dropped: "share/" becomes "share".
    folder_ = parent.empty() ? parent : parent.substr(0, parent.size() - 1);
    // An entry whose name begins with a dot still opens the walk, but Next then yields nothing.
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
