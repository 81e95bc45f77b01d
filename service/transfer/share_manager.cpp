/*
 * Keeps the table of shares and the root under one lock, mirrors them in the settings, and turns a
 * peer's virtual path into a local path. Start has to run first: it fills the table from "MAP" and
 * settles the root. ResolvePath then works in two stages: Locate judges the path as written and
 * picks a share or the root, and IsSharedRealLocation checks where the result really lies on disk.
 * The scan walks folders without the lock and takes it just to store its result.
 */
#include "service/transfer/share_manager.h"

#include <deque>
#include <set>
#include <utility>

#include "common/gbk_text.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/foundation/word_filter.h"
#include "service/transfer/directory_upload.h"
#include "service/transfer/share_paths.h"

using namespace svcxml;

namespace {

// A folder followed by a virtual tail ("" or starting with "/"); the file-system root takes the
// tail alone.
std::string Under(const std::string& folder, const std::string& tail) {
  // Plain joining would give "//a" for the root "/" and the tail "/a"; taking the tail alone gives
  // "/a".
  if (folder == "/") return tail.empty() ? folder : tail;
  return folder + tail;
}

// The name and folder pairs of a "MAP" text: its children in pairs, whatever their tags. A lone
// name at the end has no folder and is left out.
std::vector<std::pair<std::string, std::string>> SharePairs(const std::string& map) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string tag, name, folder;
  size_t pos = 0;
  // Both calls move the same pos forward, so each round consumes two children. When the second
  // call finds nothing, the name already read is dropped with the loop.
  while (XmlSplitChildren(map, tag, name, pos) && XmlSplitChildren(map, tag, folder, pos))
    pairs.emplace_back(name, folder);
  return pairs;
}

}  // namespace

// The name is appended directly, so this relies on the program folder ending with a separator.
std::string PunishMarkerPath() { return GetProgramDir() + "punish.txt"; }

ShareManager::ShareManager(ConfigStore& config, const WordFilter& filter, const FileNameClassifier& classifier,
                           NodeIdentity& identity, const platform::Clock& clock)
    : config_(config), filter_(filter), classifier_(classifier), identity_(identity), clock_(clock) {}

void ShareManager::Start(const std::string& shareRoot) {
  {
    CriticalSectionGuard guard(lock_);
    root_ = shareRoot;
    // emplace keeps the first folder when "MAP" holds a name twice.
    for (auto& [name, folder] : SharePairs(config_.GetString("MAP"))) shares_.emplace(name, folder);
  }
  // The root is settled in a local copy, so that the directory check and creation below run
  // without the lock.
  std::string root = shareRoot;
  if (root.empty()) root = config_.GetString("PubRoot");
  if (root.empty()) {
    root = config_.GetString("BasePath");
    // Storing the fallback lets the next start find it as "PubRoot". It is stored as read, before
    // the trimming below.
    config_.SetString("PubRoot", root);
    if (!root.empty() && !platform::IsDirectory(root)) platform::MakeDirs(root);
  }
  // The tails that Under appends start with "/", so "/data/pub/" is cut to "/data/pub" to keep a
  // double "/" out of the joined path.
  root = WithoutTrailingSeparator(root);
  CriticalSectionGuard guard(lock_);
  root_ = root;
  siteWord_ = 1;
}

void ShareManager::Start(const std::string& shareRoot, DirectoryUpload& upload) {
  Start(shareRoot);
  // The upload starts after the shares and the root are in place, and outside the lock; just its
  // outcome is stored under it.
  const bool started = upload.Start();
  CriticalSectionGuard guard(lock_);
  uploadRunning_ = started;
}

void ShareManager::SetRoot(const std::string& folder) {
  {
    CriticalSectionGuard guard(lock_);
    root_ = folder;
  }
  config_.SetString("PubRoot", folder);
}

bool ShareManager::AddSharePath(const std::string& name, const std::string& folder) {
  const std::string trimmed = WithoutTrailingSeparator(folder);
  // Held until the end, so that reading "MAP" and writing it back is one step and two adds cannot
  // overwrite each other's entry.
  CriticalSectionGuard guard(lock_);
  if (!shares_.emplace(name, trimmed).second) return true;
  // The desktop program writes a share it adds into "MAP" itself before it tells the service.
  const std::string map = config_.GetString("MAP");
  for (const auto& [mapped, mappedFolder] : SharePairs(map)) {
    // The folder from "MAP" may still carry a trailing separator, so it is trimmed before the
    // comparison; "/music/" and "/music" count as the same share.
    if (mapped == name && WithoutTrailingSeparator(mappedFolder) == trimmed) return true;
  }
  // Appending to the text just read keeps the pairs already there, whoever wrote them.
  config_.SetString("MAP", map + XmlMakeElement("VIRTUALPATH", name) + XmlMakeElement("PATH", trimmed));
  return true;
}

void ShareManager::RemoveSharePath(const std::string& name) {
  CriticalSectionGuard guard(lock_);
  // The text is built anew from the table, not cut out of the old "MAP". An unknown name therefore
  // removes nothing but still rewrites the setting.
  std::string map;
  for (const auto& [shareName, folder] : shares_) {
    if (shareName == name) continue;
    map += XmlMakeElement("VIRTUALPATH", shareName) + XmlMakeElement("PATH", folder);
  }
  config_.SetString("MAP", map);
  shares_.erase(name);
}

bool ShareManager::Locate(const std::string& virtualPath, std::string& base, std::string& local) {
  if (!IsAcceptableVirtualPath(virtualPath)) return false;
  // The share name runs from the first "/" to the next one; the rest keeps its leading "/".
  const size_t second = virtualPath.find('/', 1);
  // For "/music/a.mp3" second is 6, so the name is the 5 characters "music" and the rest is
  // "/a.mp3". For "/music" there is no second "/", the name runs to the end and the rest is empty.
  const std::string name = virtualPath.substr(1, second == std::string::npos ? std::string::npos : second - 1);
  const std::string rest = second == std::string::npos ? std::string() : virtualPath.substr(second);
  CriticalSectionGuard guard(lock_);
  // Shares are looked up before the root, so a share hides a folder of the same name directly
  // under the root.
  const auto share = shares_.find(name);
  if (share != shares_.end()) {
    base = share->second;
    local = Under(share->second, rest);
    return true;
  }
  // Without a root only the shares can be reached.
  if (root_.empty()) return false;
  base = root_;
  // The whole virtual path is appended here, first segment included, because no share name was
  // taken off it.
  local = Under(root_, virtualPath);
  return true;
}

std::string ShareManager::ResolvePath(const std::string& virtualPath) {
  std::string base, local;
  // Locate has released the lock when the real location is checked, so resolving links on disk
  // does not hold up other callers. Both checks are needed: a path that is harmless as written can
  // still pass through a link that leads elsewhere.
  if (!Locate(virtualPath, base, local) || !IsSharedRealLocation(base, local)) return {};
  return local;
}

std::string ShareManager::ScanBadFiles(const std::string& folder) {
  if (folder.empty()) return {};
  std::string lines;
  uint32_t count = 0;
  // New folders go to the back and the next one comes from the front, so the tree is walked level
  // by level without recursion.
  std::deque<std::string> walk{folder};
  // Linked folders may lead back into the tree: each real folder is walked once.
  std::set<std::string> seen;
  std::string real;
  // The starting folder is entered too, so that a link back to it is not walked a second time.
  if (platform::RealPath(folder, real)) seen.insert(real);
  while (!walk.empty()) {
    const std::string current = std::move(walk.front());
    walk.pop_front();
    std::vector<platform::DirListEntry> entries;
    // A folder that cannot be listed is skipped and the scan goes on.
    if (!platform::ListDir(current, entries)) continue;
    for (const auto& entry : entries) {
      const std::string full = current + "/" + entry.name;
      if (entry.isDirectory) {
        // A folder whose real path cannot be resolved is queued anyway; one that resolves is
        // queued just the first time its real path turns up.
        if (!platform::RealPath(full, real) || seen.insert(real).second) walk.push_back(full);
        continue;
      }
      std::string word;
      // Just file names are tested; a folder's own name is not, though its files are.
      if (filter_.FindForbiddenWord(entry.name, word)) {
        lines += full + " ---> " + word + "\r\n";
        ++count;
      }
    }
  }
  // Written even when nothing was found, so that the lines of an earlier scan do not stay behind.
  platform::WriteFileAtomic(GetProgramDir() + "Doc/badfiles.txt", lines);
  CriticalSectionGuard guard(lock_);
  badFileNum_ = count > 0 ? XmlMakeElement("BadFileNum", UIntToString(count)) : std::string();
  return badFileNum_;
}

std::string ShareManager::BadFileNumText() {
  CriticalSectionGuard guard(lock_);
  return badFileNum_;
}

void ShareManager::SetWalkObserver(std::function<void(const std::string&)> observer) {
  CriticalSectionGuard guard(lock_);
  walkObserver_ = std::move(observer);
}

std::string ShareManager::Root() {
  CriticalSectionGuard guard(lock_);
  return root_;
}

std::map<std::string, std::string> ShareManager::Shares() {
  CriticalSectionGuard guard(lock_);
  // A copy, so that the caller can go through it while other threads change the table.
  return shares_;
}

uint32_t ShareManager::SiteWord() {
  CriticalSectionGuard guard(lock_);
  return siteWord_;
}

bool ShareManager::UploadThreadRunning() {
  CriticalSectionGuard guard(lock_);
  return uploadRunning_;
}
