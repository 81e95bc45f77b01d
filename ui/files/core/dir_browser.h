#pragma once
// DirBrowser: the walk through one peer's shared folders that a directory page shows, apart from
// any window. It keeps the link of the folder shown ("vorn://" + the peer's user id + the path +
// "/"), the links to go back and forward to, asks the peer for a folder's listing through its
// host, and fills the list's rows when the listing of the folder shown arrives: the peer's home
// page, the notice of withheld files, the way up, then one row per entry. A listing for any
// other folder (one the user has left) changes nothing.
//
// Each row is bound to its record (DirRow: what the row is and the entry it shows), so the rows
// are known for what they are wherever a sort put them, and every command reads the record.
// Names in a listing come from the peer: a download joins one to a local folder only when it
// stays inside that folder (ConfinedChildPath). User-interface thread only, but ParseListing.
//
// A folder of many thousand entries goes in by steps, so that the UI thread stays free between
// them: the answer parsed anywhere (ParseListing), taken with the visit it came during
// (TakeListing: the fixed rows, when it is the folder shown), then its entries put in a slice at
// a time (PutEntries). A new visit drops the entries still waiting, and a listing that came
// during an earlier visit is dropped when it is taken.
//
// A large folder comes in parts, each naming how many there are ("Total"). A visit takes as many
// parts as its first part named (one when it named none); parts beyond that are dropped, so a
// peer cannot make the page hold more than the listing it announced. A part that came again is
// dropped and not counted, and an entry is shown once (ListingNames).
//
// A peer too busy to list the folder now says so (OnBusy): the status line tells it, and the
// folder is asked for again after kBusyRetryMs, twice as long after each further busy answer (at
// most kBusyRetryMaxMs), timed on the clock; the page runs a tick (AskAgainIfDue) while an asking
// waits (AskAgainTickNeeded). Only the folder shown is asked again: a new visit (another folder,
// a step back or forward, a refresh) or its listing coming drops the waiting asking. The busy
// answer after kBusyAnswers such askings in one visit ends them: the status line says the peer is
// busy, and a refresh starts over.
//
// A page has at most kAskedAtOnce listings of one peer asked for at once, those of the folders
// it has left among them (the peer lists them all the same): a visit made while that many are
// under way (the user going through folders quicker than they come) asks for its folder once one
// of them ends, unless another visit came first. A listing ends with the last of the parts its
// first part announced, with the peer's busy answer, or after kListingLostMs with nothing of it
// come; asking for a folder again takes the place of its earlier asking.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "platform/clock.h"
#include "ui/core/download_properties_request.h"
#include "ui/core/download_request.h"
#include "ui/core/list_model.h"
#include "ui/files/core/busy_listing.h"
#include "ui/files/core/listing_names.h"
#include "ui/core/popup_menu_model.h"
#include "ui/core/record_list.h"
#include "ui/core/reply_records.h"

// A parsed listing: the peer's id and the folder as the answer writes them, the count of withheld
// files, the number of parts the listing comes in ("Total", 0 when missing), the entries.
struct DirListing {
  std::string uidText;
  std::string path;
  std::string badFileNum;
  uint32_t total = 0;
  std::vector<DirListItem> items;
};

// What a row is.
enum class DirRowKind : uint8_t { kNone = 0, kHomePage = 1, kNotice, kUp, kFolder, kFile };

// A row's record. An entry's row shows the listed entry; the fixed rows keep what they show in
// the same fields: the home page's address and the way up's parent folder as their paths, and
// (ownerShown) the listing's peer as their owner.
struct DirRow {
  DirRowKind kind = DirRowKind::kNone;
  uint32_t number = 0;  // names the row: the rows put in during the visit, counted from 0
  DirListItem item;
  bool ownerShown = false;  // an entry's owner shows always
};
enum class DirRowId : uint32_t {};

// Columns of the directory list.
enum DirColumn : int {
  kDirColName = 0,
  kDirColExtension,
  kDirColPath,
  kDirColSize,
  kDirColType,
  kDirColMd5,
  kDirColTime,
  kDirColOwner,
  kDirColExactSize,
  kDirColumnCount
};

// What the browser asks of its page and of the program.
class DirBrowserHost {
 public:
  virtual ~DirBrowserHost() = default;
  // Asks the peer for the listing of folder (its answer comes to OnListing); false when the
  // request could not be handed to the service.
  virtual bool RequestListing(UserId peer, const std::string& folder) = 0;
  // The browse history records the visit ("vorn://" + the peer's id + the folder).
  virtual void RecordVisit(const std::string& visitAddress, UserId peer) = 0;
  // The page's tab title and the address row show the link.
  virtual void ShowLink(const std::string& link) = 0;
  // The page's status line.
  virtual void SetStatusText(const std::string& text) = 0;
  // The request could not be sent ("浏览目录不成功").
  virtual void ReportRequestFailed() = 0;
  // The user's own id and the web root of the users' home pages (WEBROOTURL3).
  virtual UserId OwnUid() const = 0;
  virtual std::string HomePageRoot() const = 0;
  // The page's tick (calling AskAgainIfDue) is needed from now on, or no longer.
  virtual void AskAgainTickNeeded(bool needed) = 0;
};

class DirBrowser {
 public:
  // Commands of the list's menu.
  enum Command : int {
    kDownloadNow = 32818,
    kSortByMirrors = 32820,
    kSortByName = 32821,
    kSortBySize = 32822,
    kSortByTime = 32823,
    kProperties = 32824,
    kEnterFolder = 32826,
    kViewLargeIcons = 32827,
    kViewList = 32828,
    kAddFriend = 32831,
    kSortByExtension = 32844,
    kChat = 32862,
    kViewSmallIcons = 32869,
    kViewDetails = 32870,
    kOpenInNewPage = 32819,
    kBrowseHomePage = 32899,
  };

  static constexpr int64_t kBusyRetryMs = busylisting::kRetryMs;
  static constexpr int64_t kBusyRetryMaxMs = busylisting::kRetryMaxMs;
  static constexpr int32_t kBusyAnswers = busylisting::kAnswers;
  static constexpr size_t kAskedAtOnce = busylisting::kAskedAtOnce;
  static constexpr int64_t kListingLostMs = 60 * 1000;

  // model: the list's rows, which get the columns here (it has none yet); clock: the time the
  // waits after a busy answer are timed on.
  DirBrowser(ListModel& model, DirBrowserHost& host, const platform::Clock& clock);

  // Goes to the folder of link (a bare user id, "vorn://" + id, with or without a path): clears
  // the rows and asks for its listing. fromHistory: a step back or forward, which leaves the
  // histories to the step.
  void Navigate(const std::string& link, bool fromHistory);
  // A step through the histories; false when there is nothing to go to.
  bool GoBack();
  bool GoForward();
  // Asks for the folder shown once more (the page's refresh).
  void Reload();

  // A listing ("UID", "Path", "BadFileNum", "Total", "DirList"); false when it is not taken (not
  // the folder shown, or a part beyond the listing's total). Puts every row in at once.
  bool OnListing(const std::string& reply);
  // The peer's answer that it is too busy to list a folder now; false when it is not taken (not
  // the folder shown, its listing began to come, an asking waits already, for its time or for a
  // place, or the visit gave up).
  bool OnBusy(const std::string& reply);
  // Asks for the folder shown again when the wait after a busy answer is over, or when a place
  // is free among the page's listings of its peer (those lost on the way are given up here).
  void AskAgainIfDue();
  // An asking waits for the end of its wait.
  bool AskAgainWaiting() const { return askAgainAtMs_ >= 0; }
  // The asking of the folder shown waits for one of the page's listings of its peer to end.
  bool AskingWaitsForPlace() const { return waitsForPlace_; }

  // The listing by steps. Reads nothing of the browser: callable on any thread.
  static DirListing ParseListing(const std::string& reply);
  // Changes with every visit (a folder gone to, gone back to or asked again).
  uint64_t Visit() const { return visit_; }
  // Takes the listing that came during visit: puts the fixed rows in and keeps the entries for
  // PutEntries. False, with nothing changed, when it is not the folder shown, another visit
  // began since or the visit has taken every part of its listing. Entries of an earlier listing
  // that still wait are put in first.
  bool TakeListing(DirListing listing, uint64_t visit);
  // Puts up to maxRows of the waiting entries in (one change for the window), the status line's
  // count after the last; true while entries still wait.
  bool PutEntries(size_t maxRows);
  bool EntriesWaiting() const { return waiting_ != nullptr; }
  // The home-page row from the peer's information, when the list has no rows yet.
  void AddHomePageRow(const std::string& uidText);

  const std::string& CurrentLink() const { return current_; }
  const std::vector<std::string>& BackHistory() const { return back_; }
  const std::deque<std::string>& ForwardHistory() const { return forward_; }
  // The peer of the folder shown; 0 for none.
  UserId PeerUid() const;
  // The address of the peer's home page.
  std::string HomePageAddress(const std::string& uidText) const;

  DirRowKind KindAt(int row) const;
  // How a column sorts (ListSortKind): the size as sizes, the type and owner as integers.
  int SortKind(int column) const { return rows_.SortKind(column); }
  // The record of the row at an index; null for none.
  const DirRow* RecordAt(int row) const { return rows_.RecordAt(row); }
  // The text of a record's cell (GBK).
  static std::string CellText(const DirRow& row, int column);
  // The link a row leads to: the folder's with the row's name; for the way up the parent folder.
  std::string RowLink(int row) const;
  // The link of the folder selected (first selected row), "" when that is no folder or the
  // folder shown has no parent.
  std::string SelectedFolderLink() const;
  // The menu for the rows selected now, its unusable items grayed.
  PopupMenuModel ContextMenu() const;

  // The download-properties request of one entry row; saveFolder is proposed.
  DownloadPropertiesRequest PropertiesRequest(int row, const std::string& saveFolder) const;
  // The download of an entry row into folder; nothing when its name could leave the folder.
  std::optional<DownloadRequest> DownloadInto(int row, const std::string& folder, int32_t retries) const;

  // The status line's texts.
  static std::string CountText(size_t files);
  static std::string EmptyText();
  // The peer is busy: asked again shortly, or no more in this visit.
  static std::string BusyWaitText();
  static std::string BusyGivenUpText();
  // The path of the folder above a listed entry's path ("/music/pop/" gives "/music/").
  static std::string ParentPathText(const std::string& path);
  // The link with "/" at its end, the scheme written "vorn://" (put in front when missing) and
  // the peer's id in the decimal form its answers carry.
  static std::string NormalLink(const std::string& link);

 private:
  // A record of the visit's next number.
  DirRow NextRow(DirRowKind kind, const std::string& name);
  DirRow HomePageRow(const std::string& uidText);
  // Whether a listing of the peer and folder as an answer writes them is of the folder shown.
  bool IsShownFolder(const std::string& uidText, std::string path) const;
  std::string ParentLink() const;
  // The peer (unset for none) and the folder of the link shown, as they are asked for.
  void ShownFolder(UserId& peer, std::string& folder) const;
  // TakeListing for the folder shown.
  bool TakeShownListing(DirListing listing, uint64_t visit);
  // Asks for the folder shown, or lets it wait for a place among the listings asked for.
  void AskShown();
  // A listing's part (total: the parts it announced), or with busy the peer's busy answer, came
  // for the peer and folder an answer names: its asking ends with the last part or the busy
  // answer, and its place goes to the folder shown if it waits.
  void NoteAnswer(const std::string& uidText, std::string path, uint32_t total, bool busy);
  // Drops the asking that waits, if any (for its time or for a place).
  void StopAskingAgain();
  // Tells the host whether the tick is needed now, when that changed.
  void FollowTick();
  // Clears the status line when it says the peer is busy.
  void ClearBusyText();

  ListModel& model_;
  DirBrowserHost& host_;
  const platform::Clock& clock_;
  RecordList<DirRow, DirRowId> rows_;
  uint32_t nextNumber_ = 0;
  std::string current_;
  std::vector<std::string> back_;    // newest at the end
  std::deque<std::string> forward_;  // newest at the front
  uint64_t visit_ = 0;
  // Parts of the listing taken in this visit, and how many its first part announced.
  uint32_t partsTaken_ = 0;
  uint32_t partsAnnounced_ = 0;
  ListingNames namesShown_;  // the entries of the listing taken in this visit
  // The entries of the listing taken that are not in the rows yet, from nextEntry_ on.
  std::unique_ptr<DirListing> waiting_;
  size_t nextEntry_ = 0;
  // The peer's busy answers in this visit, and when the folder is asked again (-1: not waiting).
  int32_t busyAnswers_ = 0;
  int64_t askAgainAtMs_ = -1;
  bool busyShown_ = false;  // the status line says the peer is busy
  // The listings asked for and not ended, the oldest first.
  struct Asked {
    UserId peer;
    std::string folder;  // as asked for ("/" first, no final "/" unless it is the root)
    uint32_t parts = 0;
    uint32_t announced = 0;  // by its first part
    int64_t lostAtMs = 0;
  };
  std::vector<Asked> asked_;
  bool waitsForPlace_ = false;  // the folder shown waits for a place among them
  bool ticking_ = false;        // the host was last told the tick is needed
};
