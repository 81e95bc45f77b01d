/*
 * Fetches a shared folder tree from listing answers, keeping each folder in one of two places:
 * toAsk_ while it waits for its peer, pending_ once it has a request id. A taken listing part
 * moves to waiting_, from which slices turn files into table tasks and send sub-folders back
 * through RequestFolders. All three are tied together by the underWay count in downloads_: work is
 * counted when it is queued and released by Done, and TellSettled reports and removes a download
 * only at zero. So the entry points change the counts first and call TellSettled last.
 */
#include "ui/files/core/directory_downloads.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/log_quote.h"
#include "common/tagged_text.h"
#include "ui/core/download_paths.h"
#include "ui/core/gbk_scan.h"
#include "ui/core/link_checks.h"
#include "ui/core/number_text.h"
#include "ui/files/core/list_link_paths.h"
#include "ui/core/reply_parsers.h"

using namespace uixml;

namespace {

constexpr char kScheme[] = "vorn://";
constexpr size_t kSchemeLength = sizeof kScheme - 1;
constexpr int32_t kFolderType = 128;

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
  // Folders still in toAsk_ have no request id, so only the pending ones need forgetting.
  for (const auto& [id, pending] : pending_) links_.listings.Forget(id);
}

void DirectoryDownloads::RequestDirectory(const DownloadListTask& task) {
  const uint32_t download = ++lastDownload_;
  // Creates the record even when no source leads to a request; TellSettled then removes it without
  // a report, since it has no failures.
  downloads_[download];
  RequestFolders(task, download);
  TellSettled();
}

void DirectoryDownloads::RequestFolders(const DownloadListTask& task, uint32_t download) {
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
    pending.download = download;
    pending.source = kScheme + source.substr(kSchemeLength, slash - kSchemeLength) + (path == "/" ? "" : path);
    pending.localFolder = task.localPath;
    pending.retries = task.retries;
    pending.seedName = task.seedName;
    // It keeps its download under way while it waits.
    ++downloads_[download].underWay;
    // Copied because pending is moved from on the next line and AskWaiting still needs the peer.
    const UserId peer = pending.peerUid;
    toAsk_[peer].push_back(std::move(pending));
    AskWaiting(peer);
  }
}

// Counts the peer's requests in pending_ and fills the free places from the front of its queue. It
// may record failures but does not report them; each caller reaches TellSettled afterwards.
void DirectoryDownloads::AskWaiting(UserId peer) {
  const auto waiting = toAsk_.find(peer);
  if (waiting == toAsk_.end()) return;
  std::deque<Pending>& folders = waiting->second;
  size_t asked = 0;
  for (const auto& [id, pending] : pending_) asked += pending.peerUid == peer ? 1 : 0;
  while (asked < kAskedAtOnce && !folders.empty()) {
    Pending pending = std::move(folders.front());
    folders.pop_front();
    const uint32_t id = links_.listings.RequestListing(links_.ownUid(), pending.peerUid, pending.folder);
    // A request that could not be sent takes no place, so asked stays as it is and the next folder
    // is tried at once.
    if (id == 0) {
      Done(pending.download);
      Failed(pending.download, pending.source, GBK("无法向对方请求目录"));
      continue;
    }
    LogDebug("Vorn: folder %s asked for (request %u)\n", pending.source.c_str(), id);
    pending.deadlineMs = links_.clock.NowMs() + kListingTimeoutMs;
    // A snapshot that later askings of the same folder keep, so GiveUpWaitingIfSilent can tell
    // whether the peer listed anything since the first one.
    pending.heardBefore = listingsHeard_[peer];
    CountAskings(pending);
    pending_[id] = std::move(pending);
    ++asked;
  }
  if (folders.empty()) toAsk_.erase(waiting);
  FollowPending();
}

void DirectoryDownloads::GiveUpWaitingIfSilent(const Pending& gone, const std::string& why) {
  const auto waiting = toAsk_.find(gone.peerUid);
  // With heardBefore 4 and a count still at 4 the peer was silent; at 5 some listing came
  // meanwhile and the waiting folders keep their turn.
  if (waiting == toAsk_.end() || listingsHeard_[gone.peerUid] != gone.heardBefore) return;
  // No listing of the peer came since the folder was first asked for: the peer is taken to be
  // gone, and its other folders fail with it rather than one after another.
  LogDebug("Vorn: no listing of %s came, its %zu folders that wait are given up\n", ToString(gone.peerUid).c_str(),
           waiting->second.size());
  for (const Pending& folder : waiting->second) {
    Done(folder.download);
    Failed(folder.download, folder.source, why);
  }
  toAsk_.erase(waiting);
}

void DirectoryDownloads::AskAllWaiting() {
  // The peers are copied first because AskWaiting erases a peer's entry from toAsk_ when its queue
  // runs empty, which would break a loop over the map itself.
  std::vector<UserId> peers;
  for (const auto& [peer, folders] : toAsk_) peers.push_back(peer);
  for (const UserId peer : peers) AskWaiting(peer);
}

void DirectoryDownloads::Done(uint32_t download) {
  const auto found = downloads_.find(download);
  if (found != downloads_.end() && found->second.underWay > 0) --found->second.underWay;
}

// Records the failure only. Releasing the underWay count is left to Done, so a caller that ends a
// folder needs both calls.
void DirectoryDownloads::Failed(uint32_t download, const std::string& source, const std::string& why) {
  LogDebug("Vorn: folder %s not fetched: %s\n", source.c_str(), why.c_str());
  Outcome& outcome = downloads_[download];
  if (outcome.failures++ == 0) {
    outcome.firstSource = source;
    outcome.firstWhy = why;
  }
}

void DirectoryDownloads::TellSettled() {
  for (auto it = downloads_.begin(); it != downloads_.end();) {
    if (it->second.underWay > 0) {
      ++it;
      continue;
    }
    // The record is taken out of the map before the callback runs, so a download is reported once.
    // With 3 failures the text gives the first reason and says that 2 more folders failed.
    const Outcome outcome = std::move(it->second);
    it = downloads_.erase(it);
    if (outcome.failures == 0) continue;
    std::string why = outcome.firstWhy;
    if (outcome.failures > 1) why += GBK("（另有 ") + std::to_string(outcome.failures - 1) + GBK(" 个目录也无法下载）");
    links_.failed(outcome.firstSource, why);
  }
}

std::vector<uint32_t> DirectoryDownloads::RequestIds() const {
  std::vector<uint32_t> ids;
  for (const auto& [id, pending] : pending_) ids.push_back(id);
  return ids;
}

void DirectoryDownloads::FollowPending() {
  const bool needed = !pending_.empty();
  // Only a change between none and some pending requests is passed on; calls in between are
  // silent, so this can be called after any step that touches pending_.
  if (needed == expiring_) return;
  expiring_ = needed;
  if (links_.expiryNeeded) links_.expiryNeeded(needed);
}

FolderListing DirectoryDownloads::ReadListing(const std::string& reply) {
  FolderListing listing;
  listing.peerUid = UserId{StringToULong(XmlGetValue(reply, "UID"))};
  // Normalised the same way as the folder asked for, since OnListing compares the two as plain
  // strings.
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
    return;
  }
  // Counted before the missing-folder case below: a peer that answers "no such folder" is alive,
  // so GiveUp then leaves its waiting folders in the queue.
  ++listingsHeard_[pending.peerUid];
  if (listing.noSuchFolder) {
    GiveUp(found, GBK("对方没有这个目录"));
    return;
  }
  // A repeated part returns before the deadline is renewed, so repeats cannot keep a request
  // alive.
  if (!pending.names.TakePart(listing.items)) {
    LogDebug("Vorn: a part of the listing of %s came again, dropped\n", pending.source.c_str());
    return;
  }
  // A large folder comes in parts ("Total"); the request stays until the last has come.
  // What the entries are put in with; the names stay with the request.
  ListingNames names = std::move(pending.names);
  // A copy is needed because pending is gone once the request is erased below. The names are moved
  // out around it so that they are not copied with each part.
  const Pending taken = pending;
  pending.names = std::move(names);
  LogDebug("Vorn: part %u of %u of the listing of %s taken (request %u, %zu new entries)\n", pending.partsReceived + 1,
           listing.total, pending.source.c_str(), requestId, listing.items.size());
  // A missing total of 0 counts as 1, so the first part completes the listing; with a total of 3
  // the third one does. The total used is that of the part just taken.
  if (++pending.partsReceived >= std::max<uint32_t>(listing.total, 1)) {
    CountAsks(pending.asks);
    pending_.erase(found);
    links_.listings.Forget(requestId);
    Done(taken.download);
    AskWaiting(taken.peerUid);
  } else {
    // Each new part gets the full timeout again, so a long listing is not cut off while its parts
    // keep coming.
    pending.deadlineMs = links_.clock.NowMs() + kListingTimeoutMs;
  }
  // Runs before the entries are looked at, so an empty shared folder is made locally too.
  if (!links_.makeFolder(taken.localFolder)) {
    Failed(taken.download, taken.source, GBK("无法建立本地目录 ") + taken.localFolder);
    FollowPending();
    TellSettled();
    return;
  }
  // Its entries go in by slices, after those that waited already: the first slice now.
  const bool idle = waiting_.empty();
  if (!listing.items.empty()) {
    waitingCount_ += listing.items.size();
    // Entries that wait keep their download under way: their sub-folders are still to be asked for.
    ++downloads_[taken.download].underWay;
    waiting_.push_back({taken, std::move(listing.items)});
  }
  // If entries waited already, a slice is running or has been asked for, and starting another here
  // would put in more than one slice per turn. With continueTasks the loop body ends after one
  // slice; without it, it runs until nothing waits.
  if (idle) {
    while (PutTaskSlice() && !links_.continueTasks) {
    }
  }
  FollowPending();
  TellSettled();
}

// Order matters: the waiting folders of a silent peer must be given up before AskWaiting runs, or
// some of them would be asked for first. The request is moved out before the erase because the
// later steps still read it.
void DirectoryDownloads::GiveUp(std::map<uint32_t, Pending>::iterator request, const std::string& why) {
  const Pending gone = std::move(request->second);
  links_.listings.Forget(request->first);
  pending_.erase(request);
  CountAsks(gone.asks);
  Done(gone.download);
  Failed(gone.download, gone.source, why);
  GiveUpWaitingIfSilent(gone, why);
  AskWaiting(gone.peerUid);
  FollowPending();
  TellSettled();
}

void DirectoryDownloads::OnBusy(uint32_t requestId) {
  const auto found = pending_.find(requestId);
  if (found == pending_.end()) return;
  Pending& pending = found->second;
  // A request whose listing began to come is being answered; a busy answer that came again
  // counts once.
  if (pending.partsReceived > 0 || pending.busy) return;
  // Checked before counting, so kBusyAnswers busy answers are waited out and the next one ends the
  // request.
  if (pending.busyAnswers >= kBusyAnswers) {
    GiveUp(found, GBK("目录列表没有到达"));
    return;
  }
  const int64_t wait = busylisting::WaitAfter(pending.busyAnswers);
  LogDebug("Vorn: the peer of %s is busy, asked again in %lld ms (request %u)\n", pending.source.c_str(),
           static_cast<long long>(wait), requestId);
  ++pending.busyAnswers;
  pending.busy = true;
  // deadlineMs now holds the retry time, and ExpireOverdue does the asking. The request stays in
  // pending_ meanwhile and so keeps its place among the peer's kAskedAtOnce.
  pending.deadlineMs = links_.clock.NowMs() + wait;
}

bool DirectoryDownloads::PutTaskSlice() {
  // putting_ turns away a call made from within a running slice; entries added meanwhile are
  // picked up by the running loop or a later slice.
  if (waiting_.empty() || putting_) return false;
  putting_ = true;
  // 1200 waiting entries go in as 500, 500 and 200, and a slice may run across several parts.
  for (size_t budget = kTaskSlice; budget > 0 && !waiting_.empty(); --budget) {
    WaitingPart& part = waiting_.front();
    // Copied because pop_front below destroys the part while PutEntry and Done still need its
    // request.
    const Pending from = part.from;
    DirListItem item = std::move(part.items[part.next++]);
    --waitingCount_;
    const bool last = part.next == part.items.size();
    if (last) waiting_.pop_front();
    PutEntry(from, item);
    // Done comes after PutEntry so that a sub-folder found in the last entry is counted before
    // this part is released; the download never looks finished in between.
    if (last) Done(from.download);
  }
  putting_ = false;
  TellSettled();
  if (waiting_.empty()) return false;
  if (links_.continueTasks) links_.continueTasks();
  return true;
}

void DirectoryDownloads::PutEntry(const Pending& from, DirListItem& item) {
  const std::optional<std::string> local = ConfinedChildPath(from.localFolder, item.fileName);
  if (!local) {
    // A refused name is logged and skipped; it does not count as a failure of the download.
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
  // A sub-folder goes to RequestFolders under the same download number, so its failures join the
  // same report.
  task.directory = item.typeCode == kFolderType;
  if (task.directory)
    RequestFolders(task, from.download);
  else
    links_.table.AddTask(std::move(task), false);
}

void DirectoryDownloads::ExpireOverdue() {
  const int64_t now = links_.clock.NowMs();
  // Renewed requests are collected here and put back after the loop, so the walk over pending_
  // meets only the old ones.
  std::vector<std::pair<uint32_t, Pending>> again;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.deadlineMs > now) {
      ++it;
      continue;
    }
    Pending gone = std::move(it->second);
    // The old id is dropped before a new asking, so a late answer to it cannot mix with the new
    // one's parts.
    links_.listings.Forget(it->first);
    it = pending_.erase(it);
    // Asked again: the peer said it was busy (which does not count as an asking), or the request
    // or a part of its answer was lost on the way.
    const bool busy = gone.busy;
    // asks starts at 1, so with kListingAsks 3 the first two timeouts ask again and the third
    // gives up. A busy retry skips this limit; OnBusy has its own.
    const uint32_t id = busy || gone.asks < kListingAsks
                            ? links_.listings.RequestListing(links_.ownUid(), gone.peerUid, gone.folder)
                            : 0;
    if (id == 0) {
      CountAsks(gone.asks);
      Done(gone.download);
      Failed(gone.download, gone.source, GBK("目录列表没有到达"));
      // Other folders are given up only when the askings ran out. A request that merely could not
      // be sent says nothing about the peer.
      if (!busy && gone.asks >= kListingAsks) GiveUpWaitingIfSilent(gone, GBK("目录列表没有到达"));
      continue;
    }
    LogDebug("Vorn: folder %s asked for again%s (request %u)\n", gone.source.c_str(),
             busy ? " after the peer was busy" : "", id);
    if (!busy) ++gone.asks;
    gone.busy = false;
    // The new asking brings the listing from its first part again, so the parts are counted from
    // zero; busyAnswers and heardBefore carry over.
    gone.partsReceived = 0;
    gone.names.NewAsking();
    gone.deadlineMs = now + kListingTimeoutMs;
    CountAskings(gone);
    again.emplace_back(id, std::move(gone));
  }
  // Must come before AskAllWaiting, which counts pending_ to find free places; otherwise a peer
  // could get more than kAskedAtOnce requests.
  for (auto& [id, pending] : again) pending_[id] = std::move(pending);
  // The places of the listings given up go to the folders that wait.
  AskAllWaiting();
  FollowPending();
  TellSettled();
}
