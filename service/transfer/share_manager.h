#pragma once
// What this node shares: the share root ("PubRoot"), the shares that give other local folders a
// name under the root ("MAP"), the translation of a peer's virtual path into a local path, the
// listings of shared folders for peers, and the scan for shared files with forbidden names.
//
// Virtual paths use "/" and GBK names; local paths are GBK texts that the platform layer
// converts at the file system. Every read and change of the share table, the root, the listing
// cache and the bad-file text happens under lock_, held only for the access itself.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/critical_section.h"
#include "common/md5.h"
#include "platform/clock.h"
#include "service/transfer/file_info.h"
#include "service/transfer/transfer_controls.h"

class ConfigStore;
class DirIterator;
class DirectoryUpload;
class FileNameClassifier;
class NodeIdentity;
class WordFilter;

class ShareManager final : public BadFileCount {
 public:
  // Settings in config; names holding a word of filter are left out of listings and counted; the
  // listings' file kinds come from classifier; identity tells whether the user is punished; clock
  // dates the listings and times the slow ones that are cached.
  ShareManager(ConfigStore& config, const WordFilter& filter, const FileNameClassifier& classifier,
               NodeIdentity& identity, const platform::Clock& clock);
  ShareManager(const ShareManager&) = delete;
  ShareManager& operator=(const ShareManager&) = delete;

  // Loads the shares from "MAP", settles the root (the argument, else "PubRoot", else "BasePath",
  // which then becomes "PubRoot" and is created), and starts the directory upload.
  void Start(const std::string& shareRoot, DirectoryUpload& upload);
  // The same without the directory upload.
  void Start(const std::string& shareRoot);
  // The root as given (not trimmed, not created), also stored as "PubRoot".
  void SetRoot(const std::string& folder);
  // Adds a share (one trailing separator of the folder removed) and appends it to "MAP", unless
  // "MAP" holds it already (the desktop program writes it there too). A name already shared
  // changes nothing. Always true.
  bool AddSharePath(const std::string& name, const std::string& folder);
  // Rewrites "MAP" from every share but this one, in name order, and drops it from the table.
  void RemoveSharePath(const std::string& name);

  // The local path of a virtual path: "/name/rest" under the share's folder, any other path
  // under the root ("/" gives the root followed by "/"). The empty text when the path is
  // refused: not starting with "/", holding "\", an empty segment (one trailing "/" is allowed),
  // a ".." segment or the private folder "私有资源" as a segment, or one whose real location
  // (links resolved) lies outside its share or the root, or inside a private folder.
  std::string ResolvePath(const std::string& virtualPath);

  // Walks the folder, writes "Doc\badfiles.txt" in the program folder with one line per file
  // whose name holds a forbidden word, and keeps the "BadFileNum" element (empty when none) as
  // the result. An empty folder gives the empty text and keeps the last result.
  std::string ScanBadFiles(const std::string& folder);
  std::string BadFileNumText() override;

  // The DirList text of a virtual path (see share_listing.cpp): RI elements, or a RESULT
  // element "NOSUCHDIR", or "FILEONLY" and one RI element. total is added to by recursive
  // listings; digest is replaced by the folder digest.
  std::string ListDirectory(const std::string& path, bool recursive, uint64_t& total, MD5Digest& digest);
  // The listing for a peer, without block-store files and names holding forbidden words, cut
  // into pieces of about 6,000 bytes appended to list; the last piece carries "BadFileNum".
  void MakeDirListMessage(const std::string& path, std::vector<std::string>& list, bool recursive);
  // Forgets the folder totals of the last recursive listing.
  void ClearListingCache();

  // Called with each local folder just before a listing walks it (tests).
  void SetWalkObserver(std::function<void(const std::string& localFolder)> observer);

  std::string Root();
  std::map<std::string, std::string> Shares();
  uint32_t SiteWord();
  bool UploadThreadRunning();

 private:
  struct ListingWalk;
  enum class ListingKind { Listed, NoSuchDir, FileOnly };

  // The folder a virtual path belongs to (its share's, or the root) and its local path, before
  // links are looked at; false for a path that is refused as written.
  bool Locate(const std::string& virtualPath, std::string& base, std::string& local);

  std::string ListInWalk(ListingWalk& walk, const std::string& path, bool recursive, uint64_t& total, MD5Digest& digest,
                         ListingKind& kind);
  struct ListingPlace;
  struct ListingSums;
  // A path that names a single file: its own entry.
  std::string ListSingleFile(ListingWalk& walk, const std::string& local, const std::string& path, ListingKind& kind);
  // The entries of an open folder, added to the sums; the number of entries it holds.
  uint32_t ListFolderEntries(ListingWalk& walk, DirIterator& folder, const ListingPlace& place, ListingSums& sums);
  // A sub-folder's entry: a recursive listing lists the folder first and takes its totals, another
  // the totals the last recursive one stored.
  void AddSubFolder(ListingWalk& walk, const ListingPlace& place, FileInfo& entry, ListingSums& sums);
  std::string ListRootShares(ListingWalk& walk, bool recursive);
  // A punished node (a Punish message, or "punish.txt" present) shows one notice entry instead of
  // its shares.
  bool IsPunished();
  std::function<void(const std::string&)> WalkObserver();
  bool LookupListingCache(const std::string& key, FileInfo& entry);
  void StoreListingCache(const std::string& key, const FileInfo& entry);
  // Gives entry the size and digest a recursive listing stored for the key, when there is one.
  void TakeCachedTotals(const std::string& key, FileInfo& entry);

  ConfigStore& config_;
  const WordFilter& filter_;
  const FileNameClassifier& classifier_;
  NodeIdentity& identity_;
  const platform::Clock& clock_;
  std::string badFileNum_;
  std::map<std::string, FileInfo> listingCache_;
  CriticalSection lock_;
  std::string root_;
  std::map<std::string, std::string> shares_;
  uint32_t siteWord_ = 0;
  bool uploadRunning_ = false;
  std::function<void(const std::string&)> walkObserver_;
};

// "punish.txt" in the program folder: while it exists the node counts as punished.
std::string PunishMarkerPath();
