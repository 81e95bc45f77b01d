// Directory listings of the shares: the DirList text a peer browses, the recursive form with
// folder totals and digests that the directory upload sends, and the pieces of a listing that
// go to a peer one message each.

#include <algorithm>
#include <cstdio>
#include <set>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"
#include "service/foundation/file_name_classifier.h"
#include "service/foundation/word_filter.h"
#include "service/node/node_identity.h"
#include "service/transfer/dir_cache_file.h"
#include "service/transfer/share_manager.h"
#include "service/transfer/share_paths.h"

using namespace svcxml;

namespace {

// A flat listing that took longer than this is written to the folder's cache file.
constexpr int64_t kSlowListingMs = 2000;
// A threshold, not a maximum: a piece of 5990 bytes still takes an entry of 300 and is closed at
// 6290, before the next entry.
constexpr size_t kPieceBytes = 6000;

std::string NoSuchDir() { return XmlMakeElement("RESULT", "NOSUCHDIR"); }

// Folder digests combine as four 32-bit little-endian words.
void XorInto(MD5Digest& into, const MD5Digest& other) {
  // XOR gives the same result in whatever order the entries come; two equal digests cancel out.
  into = into.XorWords(other.Word(0), other.Word(1), other.Word(2), other.Word(3));
}

// The sum wraps at 32 bits and carries nothing into the second word: 0xFFFFFFFF plus 2 gives the
// bytes 01 00 00 00.
void AddToFirstWord(MD5Digest& digest, uint32_t count) {
  const uint32_t word = digest.Word(0) + count;
  for (int i = 0; i < 4; ++i) digest.bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

bool IsDriveRoot(const std::string& folder) { return folder.empty() || folder == "/"; }

// The key of a sub-folder in the listing cache and the virtual path to list it with.
std::string ChildKey(const std::string& path, const std::string& name) {
  // A trailing slash is dropped except from the root itself, so "/a/" and "b" give "/a/b", while
  // "/" and "b" give "//b". ChildPath turns that last case into "/b".
  const std::string parent = path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
  return parent + "/" + name;
}

std::string ChildPath(const std::string& path, const std::string& name) {
  return path == "/" ? "/" + name : ChildKey(path, name);
}

std::vector<DirEntry> ReadFolder(DirIterator& it) {
  std::vector<DirEntry> entries;
  DirEntry entry;
  while (it.Next(entry)) entries.push_back(entry);
  // Listings come in name order whatever order the file system keeps.
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return entries;
}

// Paths holding ".." anywhere (also inside a name) or leading into a private folder.
bool IsRefusedListingPath(const std::string& path) {
  return path.find("..") != std::string::npos || path.find("/" + PrivateFolderName()) != std::string::npos;
}

bool IsHiddenName(const WordFilter& filter, const std::string& name) { return filter.HasHiddenSuffix(name); }

}  // namespace

// What one listing and its recursive sub-listings share.
struct ShareManager::ListingWalk {
  uint32_t ownerId = 0;
  std::shared_ptr<const FileTypeTable> types;
  const FileNameClassifier* classifier = nullptr;
  // One copy taken at the start, so that the whole walk sees the same shares even if they change
  // meanwhile.
  std::map<std::string, std::string> shares;
  // Real paths of the folders being listed, so that a linked folder never lists its own parent.
  std::set<std::string> open;
  size_t unconvertible = 0;

  FileInfo Entry() const { return FileInfo(ownerId, types, classifier); }
};

// Sets up the walk and leaves the listing to ListInWalk. A refused path, the notice or a single
// file leaves total and digest as the caller passed them.
std::string ShareManager::ListDirectory(const std::string& path, bool recursive, uint64_t& total, MD5Digest& digest) {
  ListingWalk walk;
  auto types = std::make_shared<FileTypeTable>();
  walk.ownerId = static_cast<uint32_t>(config_.GetInt("UID"));
  types->LoadFromText(config_.GetString("FileTypes"));
  walk.types = types;
  walk.classifier = &classifier_;
  walk.shares = Shares();
  if (IsRefusedListingPath(path)) return NoSuchDir();
  if (IsPunished()) {
    // A punished node shows one notice entry instead of its shares.
    FileInfo notice = walk.Entry();
    notice.name = GBK("该站点含有违规文件，暂时不能浏览!");
    notice.virtualFolder = "/";
    notice.time = LocalTimeOf(clock_.WallSeconds());
    return notice.ToXml();
  }
  ListingKind kind = ListingKind::Listed;
  std::string text = ListInWalk(walk, path, recursive, total, digest, kind);
  if (walk.unconvertible > 0) {
    LogPrintf("%zu names left out of the listing of %s: not GBK", walk.unconvertible, QuoteForLog(path).c_str());
  }
  return text;
}

// Where one folder's listing stands, and what it adds up.
struct ShareManager::ListingPlace {
  const std::string& base;   // the folder of the share it belongs to
  const std::string& local;  // the folder on disk
  const std::string& path;   // its virtual path
  bool recursive;
};

struct ShareManager::ListingSums {
  std::string& text;
  uint64_t& total;
  MD5Digest& digest;
};

// Lists one folder and, through ListFolderEntries and AddSubFolder, calls itself for each
// sub-folder of a recursive walk. The kind tells the caller whether the text is a folder's
// listing, one file's entry or an error, since a parent may merge only the first.
std::string ShareManager::ListInWalk(ListingWalk& walk, const std::string& path, bool recursive, uint64_t& total,
                                     MD5Digest& digest, ListingKind& kind) {
  kind = ListingKind::NoSuchDir;
  // Checked again for every level, because names found on disk bring new paths. A sub-folder
  // "a..b" is refused here, yet its parent still shows its entry, without totals.
  if (IsRefusedListingPath(path)) return NoSuchDir();
  std::string base, local;
  if (!Locate(path, base, local) || !IsSharedRealLocation(base, local)) return NoSuchDir();
  if (local.size() > 1 && local.back() == '/') local.pop_back();

  // The cache file serves flat listings only: their text has neither sub-listings nor computed
  // file digests, so a recursive walk cannot use it.
  if (!recursive) {
    DirCacheFile cache;
    if (cache.Read(local, clock_.WallSeconds())) {
      kind = ListingKind::Listed;
      total = cache.total;
      digest = cache.digest;
      return cache.text;
    }
  }

  const int64_t startMs = clock_.NowMs();
  std::string text;
  // The root shows the shares first and then the content of its own folder. The shares' sizes and
  // digests stay in their entries and are not added to the root's sums.
  if (path == "/") text = ListRootShares(walk, recursive);

  DirIterator folder;
  if (!folder.Open(local, path, true)) return ListSingleFile(walk, local, path, kind);
  walk.unconvertible += folder.Unconvertible();
  if (const auto observer = WalkObserver()) observer(local);
  std::string real;
  // Only the call that inserted the real path removes it again. The set thus holds the folders
  // from the start of the walk down to this one, and a folder reached twice side by side is listed
  // both times.
  const bool tracked = platform::RealPath(local, real) && walk.open.insert(real).second;

  // The digest starts afresh here, but the total is added to what the caller passed, so callers
  // pass 0.
  digest.Clear();
  ListingSums sums{text, total, digest};
  const uint32_t count = ListFolderEntries(walk, folder, ListingPlace{base, local, path, recursive}, sums);
  if (tracked) walk.open.erase(real);
  // Counting the entries makes the digest depend on their number too. In a flat listing nothing is
  // XORed in, so the count is all that is added to the cleared digest.
  AddToFirstWord(digest, count);
  kind = ListingKind::Listed;

  if (!recursive && clock_.NowMs() - startMs > kSlowListingMs) {
    DirCacheFile cache;
    cache.total = total;
    cache.digest = digest;
    cache.text = text;
    cache.Write(local);
  }
  return text;
}

// Not a folder: a single file gives its own entry.
std::string ShareManager::ListSingleFile(ListingWalk& walk, const std::string& local, const std::string& path,
                                         ListingKind& kind) {
  // These failures leave the kind at NoSuchDir, as ListInWalk set it.
  if (!platform::FileExists(local)) return NoSuchDir();
  DirIterator single;
  DirEntry found;
  if (!single.Open(local, path, false) || !single.Next(found)) return NoSuchDir();
  FileInfo file = walk.Entry();
  file.SetFromDirEntry(found, found.folder, path);
  file.ComputeDigest();
  kind = ListingKind::FileOnly;
  return XmlMakeElement("RESULT", "FILEONLY") + file.ToXml();
}

uint32_t ShareManager::ListFolderEntries(ListingWalk& walk, DirIterator& folder, const ListingPlace& place,
                                         ListingSums& sums) {
  uint32_t count = 0;
  for (const DirEntry& found : ReadFolder(folder)) {
    // A link that leads out of the share, or into a private folder, is no entry of it: it would
    // show its target's size and time, and its target cannot be reached anyway.
    if (found.isLink && !IsSharedRealLocation(place.base, place.local + "/" + found.name)) continue;
    // Entries skipped further down are counted as well: three files and one block store give a
    // count of 4 but three entries in the text.
    ++count;
    FileInfo entry = walk.Entry();
    entry.SetFromDirEntry(found, place.local, place.path);
    if (entry.type == kFolderType) {
      // ListRootShares has already listed a share of this name; the folder would appear twice.
      if (place.path == "/" && walk.shares.count(entry.name)) continue;
      if (entry.name == PrivateFolderName()) continue;
      // Must come before the entry is turned into text, as it fills in size and digest. It also
      // puts the sub-folder's content ahead of the sub-folder's own entry.
      AddSubFolder(walk, place, entry, sums);
      sums.text += entry.ToXml();
      continue;
    }
    if (entry.type == kBlockStoreType) continue;
    // A flat listing skips the digests and leaves the total alone.
    if (place.recursive) {
      entry.ComputeDigest();
      XorInto(sums.digest, entry.digest);
      sums.total += entry.Size();
    }
    sums.text += entry.ToXml();
  }
  return count;
}

void ShareManager::AddSubFolder(ListingWalk& walk, const ListingPlace& place, FileInfo& entry, ListingSums& sums) {
  const std::string key = ChildKey(place.path, entry.name);
  if (!place.recursive) {
    // A flat listing does not descend; it shows the totals an earlier recursive walk stored under
    // the same key, or the entry as it stands.
    TakeCachedTotals(key, entry);
    return;
  }
  std::string childReal;
  const bool loops = platform::RealPath(place.local + "/" + entry.name, childReal) && walk.open.count(childReal);
  // The child is a folder being listed further up, so following it would never end. Its entry is
  // still shown, without totals.
  if (loops) return;
  uint64_t subTotal = 0;
  MD5Digest subDigest;
  ListingKind subKind;
  std::string sub = ListInWalk(walk, ChildPath(place.path, entry.name), true, subTotal, subDigest, subKind);
  // A sub-folder that could not be listed adds neither text nor sums to its parent.
  if (subKind != ListingKind::Listed) return;
  sums.text += sub;
  entry.SetSize(subTotal);
  entry.digest = subDigest;
  StoreListingCache(key, entry);
  sums.total += subTotal;
  XorInto(sums.digest, subDigest);
}

std::string ShareManager::ListRootShares(ListingWalk& walk, bool recursive) {
  std::string text;
  for (const auto& [name, folder] : walk.shares) {
    FileInfo entry = walk.Entry();
    // A share of the whole root gets an entry made by hand with the current time. It is not
    // walked, even in a recursive listing.
    if (IsDriveRoot(folder)) {
      entry.name = name;
      entry.virtualFolder = "/";
      entry.type = kFolderType;
      entry.time = LocalTimeOf(clock_.WallSeconds());
      text += entry.ToXml();
      continue;
    }
    DirIterator it;
    DirEntry found;
    // A share whose folder cannot be found on disk is left out.
    if (!it.Open(folder, "/", false) || !it.Next(found)) continue;
    entry.SetFromDirEntry(found, found.folder, "/");
    // The peer sees the share's name, which may differ from the name of the folder on disk.
    entry.name = name;
    // The same key ChildKey builds for a child of "/", so both ways of storing totals meet in one
    // entry.
    const std::string key = "//" + name;
    if (recursive) {
      uint64_t subTotal = 0;
      MD5Digest subDigest;
      ListingKind subKind;
      std::string sub = ListInWalk(walk, "/" + name, true, subTotal, subDigest, subKind);
      if (subKind == ListingKind::Listed) {
        text += sub;
        entry.SetSize(subTotal);
        entry.digest = subDigest;
        StoreListingCache(key, entry);
      }
    } else {
      TakeCachedTotals(key, entry);
    }
    text += entry.ToXml();
  }
  return text;
}

// Cuts the listing into messages at element borders, so no entry is split between two. At least
// one message is added, even for an empty listing.
void ShareManager::MakeDirListMessage(const std::string& path, std::vector<std::string>& list, bool recursive) {
  uint64_t total = 0;
  MD5Digest digest;
  const std::string text = ListDirectory(path, recursive, total, digest);
  LogFormat("Path msg is below \n%s\n", text.c_str());
  std::string piece, tag, value;
  uint32_t bad = 0;
  size_t pos = 0;
  while (XmlSplitChildren(text, tag, value, pos)) {
    const std::string name = XmlGetValue(value, "RN");
    // A hidden name is dropped without being counted, while a forbidden word adds to the number
    // the peer is told. The hidden test comes first, so a name that is both does not count.
    if (IsHiddenName(filter_, name)) continue;
    if (filter_.ContainsForbiddenWord(name)) {
      ++bad;
      continue;
    }
    // A piece is closed only once it has reached the size.
    if (piece.size() >= kPieceBytes) {
      list.push_back(std::move(piece));
      // A moved-from string may hold anything, so it is emptied before the next piece begins.
      piece.clear();
    }
    piece += XmlMakeElement(tag, value);
  }
  // The count is known only after the last entry, so it closes the final piece, also when it is 0.
  piece += XmlMakeElement("BadFileNum", UIntToString(bad));
  list.push_back(std::move(piece));
}

void ShareManager::ClearListingCache() {
  CriticalSectionGuard guard(lock_);
  listingCache_.clear();
}

bool ShareManager::LookupListingCache(const std::string& key, FileInfo& entry) {
  CriticalSectionGuard guard(lock_);
  const auto found = listingCache_.find(key);
  if (found == listingCache_.end()) return false;
  // The entry is copied out under the lock, so a later clear or store cannot touch what the caller
  // holds.
  entry = found->second;
  return true;
}

// Takes over size and digest alone; name, time and type stay as just read from disk. An unknown
// key changes nothing.
void ShareManager::TakeCachedTotals(const std::string& key, FileInfo& entry) {
  FileInfo cached;
  if (LookupListingCache(key, cached)) {
    entry.sizeLow = cached.sizeLow;
    entry.sizeHigh = cached.sizeHigh;
    entry.digest = cached.digest;
  }
}

void ShareManager::StoreListingCache(const std::string& key, const FileInfo& entry) {
  CriticalSectionGuard guard(lock_);
  // A later walk replaces the totals of an earlier one.
  listingCache_.insert_or_assign(key, entry);
}

// Returns a copy, so that the observer is called without the lock held.
std::function<void(const std::string&)> ShareManager::WalkObserver() {
  CriticalSectionGuard guard(lock_);
  return walkObserver_;
}

// Either sign is enough; the identity is asked only when the marker file is absent.
bool ShareManager::IsPunished() { return platform::FileExists(PunishMarkerPath()) || identity_.IsPunished(); }
