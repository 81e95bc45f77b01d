#pragma once
// DirBrowser: the walk through one peer's shared folders that a directory page shows, apart from
// any window. It keeps the link of the folder shown ("vorn://" + the peer's user id + the path +
// "/"), the links to go back and forward to, asks the peer for a folder's listing through its
// host, and fills the list's rows when the listing of the folder shown arrives: the peer's home
// page, the notice of withheld files, the way up, then one row per entry. A listing for any
// other folder (one the user has left) changes nothing.
//
// Each row keeps its kind as the row's data, so the fixed rows are known wherever a sort put
// them. Names in a listing come from the peer: a download joins one to a local folder only when
// it stays inside that folder (ConfinedChildPath). User-interface thread only.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/download_properties_request.h"
#include "ui/core/download_request.h"
#include "ui/core/list_model.h"
#include "ui/core/popup_menu_model.h"

// What a row is; the row's data in the list model.
enum class DirRowKind : uintptr_t { kNone = 0, kHomePage = 1, kNotice, kUp, kFolder, kFile };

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
  virtual bool RequestListing(uint32_t peer, const std::string& folder) = 0;
  // The browse history records the visit ("vorn://" + the peer's id + the folder).
  virtual void RecordVisit(const std::string& visitAddress, uint32_t peer) = 0;
  // The page's tab title and the address row show the link.
  virtual void ShowLink(const std::string& link) = 0;
  // The page's status line.
  virtual void SetStatusText(const std::string& text) = 0;
  // The request could not be sent ("浏览目录不成功").
  virtual void ReportRequestFailed() = 0;
  // The user's own id and the web root of the users' home pages (WEBROOTURL3).
  virtual uint32_t OwnUid() const = 0;
  virtual std::string HomePageRoot() const = 0;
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

  // model: the list's rows, which get the columns here (it has none yet).
  DirBrowser(ListModel& model, DirBrowserHost& host);

  // Goes to the folder of link (a bare user id, "vorn://" + id, with or without a path): clears
  // the rows and asks for its listing. fromHistory: a step back or forward, which leaves the
  // histories to the step.
  void Navigate(const std::string& link, bool fromHistory);
  // A step through the histories; false when there is nothing to go to.
  bool GoBack();
  bool GoForward();
  // Asks for the folder shown once more (the page's refresh).
  void Reload();

  // A listing ("UID", "Path", "BadFileNum", "DirList"); false when it is not the folder shown.
  bool OnListing(const std::string& reply);
  // The home-page row from the peer's information, when the list has no rows yet.
  void AddHomePageRow(const std::string& uidText);

  const std::string& CurrentLink() const { return current_; }
  const std::vector<std::string>& BackHistory() const { return back_; }
  const std::deque<std::string>& ForwardHistory() const { return forward_; }
  // The peer of the folder shown; 0 for none.
  uint32_t PeerUid() const;
  // The address of the peer's home page.
  std::string HomePageAddress(const std::string& uidText) const;

  DirRowKind KindAt(int row) const;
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
  // The path of the folder above a listed entry's path ("/music/pop/" gives "/music/").
  static std::string ParentPathText(const std::string& path);
  // The link with "/" at its end, the scheme written "vorn://" (put in front when missing) and
  // the peer's id in the decimal form its answers carry.
  static std::string NormalLink(const std::string& link);

 private:
  int AppendRow(DirRowKind kind, const std::string& name, int image);
  void AppendEntries(const std::string& reply, const std::string& uidText);
  std::string ParentLink() const;

  ListModel& model_;
  DirBrowserHost& host_;
  std::string current_;
  std::vector<std::string> back_;    // newest at the end
  std::deque<std::string> forward_;  // newest at the front
};
