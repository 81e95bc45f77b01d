#pragma once
// DirectoryDownloads: a whole shared folder of a peer, downloaded without any folder support in
// the service. The folder's listing is asked of the peer; when it arrives every file becomes a
// task of the download list and every sub-folder is asked for in turn, so the tree is fetched
// level by level. The folder itself never gets a row.
//
// Each request has its own id, and its answer comes back by that id: asking for one folder twice
// keeps both requests, and an answer for an id that is not (or no longer) asked for is dropped.
// A listing that does not arrive within kListingTimeoutMs is asked for again, and given up after
// kListingAsks askings. A peer too busy to list the folder now says so (OnBusy): the folder is
// asked for again after kBusyRetryMs, twice as long after each further busy answer (at most
// kBusyRetryMaxMs), without counting towards kListingAsks, and given up after kBusyAnswers busy
// answers. A request takes each entry of its listing once, and a part that came again does not
// count towards its parts (ListingNames).
// One peer has at most kAskedAtOnce listings asked for at once, of all folder downloads together
// (a peer turns an asker's requests beyond a few away busy): the further folders of that peer wait
// in the order they were found, not asked for, with no time running and no asking counted, and
// are asked for as listings of the peer arrive whole, fail or are given up. A listing given up
// while the peer answered none since it was asked for (the peer is gone, or stays busy) takes
// the peer's folders that wait with it, as when they were all asked for at once.
// Names in a listing come from the peer: one that could leave the folder it belongs to is refused
// (ConfinedChildPath).
// A folder download (one folder asked for, with the sub-folders found in it) that could not be
// fetched whole is told once, when none of its listings is under way or waits to go in any more:
// the first folder that failed and why, with the number of the others that failed too.
//
// A folder of many thousand entries goes in by steps, so that the UI thread stays free between
// them: a large answer can be read anywhere (ReadListing) and handed over read; its entries wait
// in order and go in kTaskSlice at a time (files into the table, sub-folders asked for), one
// slice per PutTaskSlice, asked for through continueTasks while entries wait (without it, all at
// once). User-interface thread only, but ReadListing.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "platform/clock.h"
#include "ui/files/core/busy_listing.h"
#include "ui/files/core/download_task_table.h"
#include "ui/files/core/listing_names.h"
#include "ui/core/reply_records.h"

// Sends listing requests and hands their answers back by request id. The files pages implement
// it over the bridge; tests record.
class ListingRequests {
 public:
  virtual ~ListingRequests() = default;
  // Asks peerUid for the listing of folder path (not recursive) in the name of ownUid; the
  // request's id, which comes back with the answer (DirectoryDownloads::OnListing), or 0 when
  // it could not be sent.
  virtual uint32_t RequestListing(UserId ownUid, UserId peerUid, const std::string& path) = 0;
  // The request is done or given up: its answer, should it still come, is dropped.
  virtual void Forget(uint32_t requestId) = 0;
};

struct DirectoryDownloadLinks {
  DownloadTaskTable& table;
  ListingRequests& listings;
  platform::Clock& clock;
  std::function<UserId()> ownUid;  // the user's own id at the time of a request
  // Makes a local folder (GBK) with its parents; false when it cannot be made.
  std::function<bool(const std::string&)> makeFolder;
  // Told once for a folder download that could not be fetched whole: the source of its first
  // folder that failed and why (GBK; the count of the others that failed follows the reason).
  std::function<void(const std::string& source, const std::string& why)> failed;
  // Told true when a listing comes to be asked for and false when none is left: the caller calls
  // ExpireOverdue about once a second in between, and not at all otherwise.
  std::function<void(bool)> expiryNeeded;
  // Asks for one call of PutTaskSlice in a later turn of the event loop; none: the files of a
  // listing go into the table at once.
  std::function<void()> continueTasks;
};

// A listing answer as read apart from the requests: the peer and the folder it names, whether the
// peer has no such folder, the entries.
struct FolderListing {
  UserId peerUid;
  std::string folder;  // "/" first, no final "/" unless it is the share's top
  bool noSuchFolder = false;
  uint32_t total = 0;  // the parts the listing comes in ("Total"), 0 when missing
  std::vector<DirListItem> items;
};

class DirectoryDownloads {
 public:
  static constexpr int64_t kListingTimeoutMs = 60 * 1000;
  static constexpr int32_t kListingAsks = 3;
  static constexpr int64_t kBusyRetryMs = busylisting::kRetryMs;
  static constexpr int64_t kBusyRetryMaxMs = busylisting::kRetryMaxMs;
  static constexpr int32_t kBusyAnswers = busylisting::kAnswers;
  static constexpr size_t kAskedAtOnce = busylisting::kAskedAtOnce;

  explicit DirectoryDownloads(DirectoryDownloadLinks links);
  ~DirectoryDownloads();
  DirectoryDownloads(const DirectoryDownloads&) = delete;
  DirectoryDownloads& operator=(const DirectoryDownloads&) = delete;

  // Asks for the listing of the task's folder (task.localPath receives it): the peer sources in
  // order, up to the first that is not one ("vorn://" in any case, a user id, "/" and a path).
  void RequestDirectory(const DownloadListTask& task);
  // Entries of a listing put in at a turn.
  static constexpr size_t kTaskSlice = 500;

  // The answer of a request ("UID", "Path", "DirList"). Files become tasks, sub-folders requests.
  void OnListing(uint32_t requestId, const std::string& reply);
  // The same for an answer read already.
  void OnListing(uint32_t requestId, FolderListing listing);
  // The peer of a request said it is too busy to list the folder now.
  void OnBusy(uint32_t requestId);
  // Reads an answer; reads nothing of the downloads: callable on any thread.
  static FolderListing ReadListing(const std::string& reply);
  // Puts the next slice of waiting entries in; true while entries wait.
  bool PutTaskSlice();
  // Entries of listings that wait to go in.
  size_t TasksWaiting() const { return waitingCount_; }
  // Asks again for the listings that are overdue, or gives them up after kListingAsks askings
  // (called about once a second while any is under way).
  void ExpireOverdue();

  // The requests under way, and their ids.
  size_t PendingCount() const { return pending_.size(); }
  // The folders that wait for their peer to have a place for them, not asked for yet.
  size_t FoldersWaiting() const {
    size_t count = 0;
    for (const auto& [peer, folders] : toAsk_) count += folders.size();
    return count;
  }
  // The most askings (those after a busy answer not counted) that one folder's listing took, of
  // the listings done or given up so far.
  int32_t MostAsks() const { return mostAsks_; }
  // The most askings that one folder's listing took so far, those answered busy included, of every
  // listing asked for (under way too).
  int32_t MostAskings() const { return mostAskings_; }
  std::vector<uint32_t> RequestIds() const;

 private:
  struct Pending {
    uint32_t download = 0;  // the folder download it belongs to
    std::string source;     // "vorn://" + the peer's user id + the folder path, without a final "/"
    UserId peerUid;
    std::string folder;  // the folder path asked for (NormalFolderPath)
    std::string localFolder;
    int32_t retries = 0;
    std::string seedName;
    int64_t deadlineMs = 0;
    uint32_t partsReceived = 0;  // in this asking
    int32_t asks = 1;
    int32_t busyAnswers = 0;   // the peer's busy answers so far
    bool busy = false;         // the peer was busy: deadlineMs is when to ask again
    uint64_t heardBefore = 0;  // the listings of its peer that had come when it was first asked for
    ListingNames names;        // the entries of the listing's parts so far
  };

  // A part of a listing whose entries wait, with the request it answered.
  struct WaitingPart {
    Pending from;
    std::vector<DirListItem> items;
    size_t next = 0;
  };

  // What went wrong in a folder download so far.
  struct Outcome {
    size_t underWay = 0;  // its folders waiting or asked for and not done, and its parts whose entries wait
    size_t failures = 0;
    std::string firstSource;
    std::string firstWhy;
  };

  // Asks for the task's folders as part of download (once their peers have a place for them).
  void RequestFolders(const DownloadListTask& task, uint32_t download);
  // Asks for the folders of peer that wait, the oldest first, while it has fewer than
  // kAskedAtOnce under way.
  void AskWaiting(UserId peer);
  void AskAllWaiting();
  // The request given up had no answer of its peer since it was first asked for: the folders of
  // the peer that wait are given up for why too.
  void GiveUpWaitingIfSilent(const Pending& gone, const std::string& why);
  // A request or a waiting part of the download is done (or never went out).
  void Done(uint32_t download);
  void Failed(uint32_t download, const std::string& source, const std::string& why);
  // Tells the failures of the downloads that have nothing under way any more.
  void TellSettled();
  // A listing is done or given up after so many askings.
  void CountAsks(int32_t asks) { mostAsks_ = std::max(mostAsks_, asks); }
  // A folder is asked for (again).
  void CountAskings(const Pending& pending) {
    mostAskings_ = std::max(mostAskings_, pending.asks + pending.busyAnswers);
  }
  // Tells expiryNeeded when requests came to be under way or none is left.
  void FollowPending();
  // Gives the request up, its folder failed for why.
  void GiveUp(std::map<uint32_t, Pending>::iterator request, const std::string& why);
  // One entry of a listing: a file becomes a task, a sub-folder a request; a name that could
  // leave the folder is refused.
  void PutEntry(const Pending& from, DirListItem& item);

  DirectoryDownloadLinks links_;
  std::map<uint32_t, Pending> pending_;
  // The folders not asked for yet by peer, in the order they were found; none for a peer without.
  std::map<UserId, std::deque<Pending>> toAsk_;
  std::map<UserId, uint64_t> listingsHeard_;  // the answers of each peer to its listing requests
  std::map<uint32_t, Outcome> downloads_;
  uint32_t lastDownload_ = 0;
  int32_t mostAsks_ = 0;
  int32_t mostAskings_ = 0;
  bool expiring_ = false;            // expiryNeeded was last told true
  std::deque<WaitingPart> waiting_;  // entries not put in yet, in order
  size_t waitingCount_ = 0;
  bool putting_ = false;  // one slice at a time
};

// A peer source "vorn://<user id>/<path>" (the scheme in any case) split into the user id and
// the folder path, "/" first and without a final "/" (except the share's top, "/"). False for
// any other text, and for a source without "/" after its user id.
bool SplitPeerFolderSource(const std::string& source, UserId& uid, std::string& path);
