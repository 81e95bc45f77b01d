/*
 * Downloads whole folders from peers by asking for their listings and turning the entries into
 * tasks. RequestDirectory keeps each sent request in pending_ under its id; OnListing matches the
 * reply to it and queues the entries in waiting_; PutTaskSlice takes them off in bounded slices,
 * and PutEntry adds a file to the table or sends a subfolder back to RequestDirectory. The owner
 * has to run PutTaskSlice again after continueTasks, and ExpireOverdue while expiryNeeded has last
 * said true.
 */
#include "ui/core/directory_downloads.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/tagged_text.h"
#include "ui/core/download_paths.h"
#include "ui/core/gbk_scan.h"
#include "ui/core/link_checks.h"
#include "ui/core/number_text.h"
#include "ui/core/reply_parsers.h"

using namespace uixml;

namespace {

constexpr char kScheme[] = "vorn://";
// sizeof counts the terminator, so one is taken off to give 7.
constexpr size_t kSchemeLength = sizeof kScheme - 1;
constexpr int32_t kFolderType = 128;

// "/" first, no final "/" unless it is the share's top.
std::string NormalFolderPath(std::string path) {
  // "" becomes "/", and "music//" becomes "/music". The asked folder and the answered one both
  // pass through here, which lets OnListing compare them as plain text.
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

bool SplitPeerFolderSource(const std::string& source, UserId& uid, std::string& path) {
  if (!StartsWithNoCase(source, kScheme)) return false;
  const size_t slash = source.find('/', kSchemeLength);
  if (slash == std::string::npos) return false;
  const std::string id = source.substr(kSchemeLength, slash - kSchemeLength);
  if (!IsDigitString(id)) return false;
  uid = UserId{StringToULong(id)};
  path = NormalFolderPath(source.substr(slash));
  return true;
}

DirectoryDownloads::DirectoryDownloads(DirectoryDownloadLinks links) : links_(std::move(links)) {}

DirectoryDownloads::~DirectoryDownloads() {
  // Requests still open are given up without reporting them as failed.
  for (const auto& [id, pending] : pending_) links_.listings.Forget(id);
}

void DirectoryDownloads::RequestDirectory(const DownloadListTask& task) {
  for (const std::string& source : task.sources) {
    // The peer sources come first; the first that is none ends the requests.
    if (!StartsWithNoCase(source, kScheme)) return;
    Pending pending;
    std::string& path = pending.folder;
    if (!SplitPeerFolderSource(source, pending.peerUid, path)) {
      LogDebug("Vorn: no folder in the source %s\n", source.c_str());
      continue;
    }
    const size_t slash = source.find('/', kSchemeLength);
    pending.source = kScheme + source.substr(kSchemeLength, slash - kSchemeLength) + (path == "/" ? "" : path);
    pending.localFolder = task.localPath;
    pending.retries = task.retries;
    pending.seedName = task.seedName;
    pending.deadlineMs = links_.clock.NowMs() + kListingTimeoutMs;
    const uint32_t id = links_.listings.RequestListing(links_.ownUid(), pending.peerUid, pending.folder);
    // An id of 0 means the request was not sent, so no record is kept and the next source is
    // tried.
    if (id == 0) {
      links_.failed(pending.source, GBK("无法向对方请求目录"));
      continue;
    }
    LogDebug("Vorn: folder %s asked for (request %u)\n", pending.source.c_str(), id);
    // The record goes in once the id is known, so an answer delivered inside RequestListing itself
    // would find none and be dropped.
    pending_[id] = std::move(pending);
    FollowPending();
  }
}

std::vector<uint32_t> DirectoryDownloads::RequestIds() const {
  std::vector<uint32_t> ids;
  for (const auto& [id, pending] : pending_) ids.push_back(id);
  return ids;
}

void DirectoryDownloads::FollowPending() {
  const bool needed = !pending_.empty();
  if (needed == expiring_) return;
  // Stored before the callback runs, which is told only of changes between none and some pending.
  expiring_ = needed;
  if (links_.expiryNeeded) links_.expiryNeeded(needed);
}

FolderListing DirectoryDownloads::ReadListing(const std::string& reply) {
  FolderListing listing;
  listing.peerUid = UserId{StringToULong(XmlGetValue(reply, "UID"))};
  listing.folder = NormalFolderPath(XmlGetValue(reply, "Path"));
  listing.noSuchFolder = XmlGetValue(XmlGetValue(reply, "DirList"), "RESULT") == "NOSUCHDIR";
  listing.total = StringToULong(XmlGetValue(reply, "Total"));
  if (!listing.noSuchFolder) listing.items = ParseDirList(reply);
  return listing;
}

void DirectoryDownloads::OnListing(uint32_t requestId, const std::string& reply) {
  // An answer for no request is not read.
  if (pending_.count(requestId) == 0) return;
  OnListing(requestId, ReadListing(reply));
}

void DirectoryDownloads::OnListing(uint32_t requestId, FolderListing listing) {
  const auto found = pending_.find(requestId);
  if (found == pending_.end()) return;
  Pending& pending = found->second;
  // The answer must be the asked peer's, for the asked folder; anything else is not taken.
  if (listing.peerUid != pending.peerUid || listing.folder != pending.folder) {
    LogDebug("Vorn: listing for request %u is not of %s, dropped\n", requestId, pending.source.c_str());
    // The request stays pending, so the right answer can still arrive before the deadline.
    return;
  }
  if (listing.noSuchFolder) {
    // Copied because erasing the record destroys the text that pending refers to.
    const std::string source = pending.source;
    pending_.erase(found);
    links_.listings.Forget(requestId);
    FollowPending();
    links_.failed(source, GBK("对方没有这个目录"));
    return;
  }
  // A large folder comes in parts ("Total"); the request stays until the last has come.
  const Pending taken = pending;
  // The last part erases the record, hence the copy above. With a total of 3, the first two parts
  // each move the deadline on and the third closes the request; a total of 0 counts as one part.
  if (++pending.partsReceived >= std::max<uint32_t>(listing.total, 1)) {
    pending_.erase(found);
    links_.listings.Forget(requestId);
  } else {
    pending.deadlineMs = links_.clock.NowMs() + kListingTimeoutMs;
  }
  // Runs for every part and for empty listings too, so it must also succeed when the folder
  // already exists.
  if (!links_.makeFolder(taken.localFolder)) {
    FollowPending();
    links_.failed(taken.source, GBK("无法建立本地目录 ") + taken.localFolder);
    return;
  }
  // Its entries go in by slices, after those that waited already: the first slice now.
  const bool idle = waiting_.empty();
  // An empty part must stay out of waiting_, because PutTaskSlice reads an entry from the front
  // part without testing for one.
  if (!listing.items.empty()) {
    waitingCount_ += listing.items.size();
    waiting_.push_back({taken, std::move(listing.items)});
  }
  // If entries were already waiting, their slices reach the new ones in turn. Otherwise one slice
  // goes in now, or all of them when there is no continueTasks to ask for the next.
  if (idle) {
    while (PutTaskSlice() && !links_.continueTasks) {
    }
  }
  FollowPending();
}

bool DirectoryDownloads::PutTaskSlice() {
  // PutEntry calls out of this class, and a call that leads back here must not start a second
  // slice inside the first.
  if (waiting_.empty() || putting_) return false;
  putting_ = true;
  for (size_t budget = kTaskSlice; budget > 0 && !waiting_.empty(); --budget) {
    WaitingPart& part = waiting_.front();
    // The copy and the moved item must outlive the part, which is popped before PutEntry runs when
    // this was its last entry.
    const Pending from = part.from;
    DirListItem item = std::move(part.items[part.next++]);
    --waitingCount_;
    if (part.next == part.items.size()) waiting_.pop_front();
    PutEntry(from, item);
  }
  // Cleared before continueTasks, so a callback that runs the next slice at once is not turned
  // away.
  putting_ = false;
  if (waiting_.empty()) return false;
  if (links_.continueTasks) links_.continueTasks();
  return true;
}

void DirectoryDownloads::PutEntry(const Pending& from, DirListItem& item) {
  // A refused name costs only its own entry; the rest of the listing goes on.
  const std::optional<std::string> local = ConfinedChildPath(from.localFolder, item.fileName);
  if (!local) {
    LogFormat("Vorn: the name %s in the listing of %s is refused\n", QuoteForLog(item.fileName).c_str(),
              QuoteForLog(from.source).c_str());
    return;
  }
  DownloadListTask task;
  task.localPath = *local;
  task.sources = {from.source + "/" + item.fileName};
  task.md5 = std::move(item.md5);
  task.size = item.size;
  task.retries = from.retries;
  task.seedName = from.seedName;
  // A subfolder is asked for with localPath as its own local folder, so the tree is followed one
  // listing at a time and only files reach the table.
  task.directory = item.typeCode == kFolderType;
  if (task.directory)
    RequestDirectory(task);
  else
    links_.table.AddTask(std::move(task), false);
}

void DirectoryDownloads::ExpireOverdue() {
  const int64_t now = links_.clock.NowMs();
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A deadline equal to now already counts as overdue.
    if (it->second.deadlineMs > now) {
      ++it;
      continue;
    }
    // Source and id are both used before or apart from the record, which the erase below destroys.
    const std::string source = it->second.source;
    links_.listings.Forget(it->first);
    it = pending_.erase(it);
    links_.failed(source, GBK("目录列表没有到达"));
  }
  FollowPending();
}
