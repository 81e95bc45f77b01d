#pragma once
// The peer-directory list of a directory page: CDirListCtrl draws the rows of a DirBrowser (the
// walk through one peer's shared folders, ui/files/core/dir_browser.h) and CDirListPane, the pane the
// page hosts, holds it with its bars and joins it to the program: it asks the peer for listings
// through the bridge with its own request id (the answer registry brings the answers back to
// it), records visits in the browse history, starts downloads of files and folders, opens chats
// and the peer's home page, adds the peer as a friend, and keeps the view mode in DIRBROWSETYPE.
// A large listing is parsed on a thread of the pane's own and its rows are put in a slice at a
// time while the program is idle, so the UI thread stays free for input and repaints meanwhile;
// a sort first puts in every row still waiting. While a busy peer's folder waits to be asked for
// again, or the folder shown waits for one of the page's listings of its peer to end, a timer of
// the pane's own ticks the browser (AskAgainIfDue).

#include <memory>
#include <string>

#include <wx/timer.h>
#include <wx/window.h>

#include "common/user_id.h"
#include "ui/files/core/dir_browser.h"
#include "ui/files/core/off_thread_work.h"
#include "ui/files/idle_slices.h"
#include "ui/link/answer_registry.h"
#include "ui/skin/file_icon_lists.h"
#include "ui/skin/styled_list_ctrl.h"
#include "ui/views/file_pages.h"
#include "ui/views/view_context.h"

class CDirListPane;

class CDirListCtrl : public CStyledListCtrl {
 public:
  CDirListCtrl(wxWindow* parent, ViewContext& context, CDirListPane& pane);

  int GetSortKind(int column) override;
  void ShowPopupMenu() override;
  void OnSortByName() override { SortByColumn(kDirColName, kSortText); }
  void OnSortBySize() override { SortByColumn(kDirColSize, kSortSize); }
  void OnSortByTime() override { SortByColumn(kDirColTime, kSortText); }

 protected:
  void CompleteRows() override;

 private:
  CDirListPane& pane_;
};

class CDirListPane : public wxWindow, public DirListPane, private DirBrowserHost, private AnswerReceiver {
 public:
  // Made as a child of page, which hosts it; goes to address at once.
  CDirListPane(wxWindow* page, DirPageHost& host, const std::string& address);
  ~CDirListPane() override;

  wxWindow* GetWindow() override { return this; }
  void GoBack() override { browser_->GoBack(); }
  void GoForward() override { browser_->GoForward(); }
  // Asks for the folder shown again.
  void Refresh() override { browser_->Reload(); }
  void ReloadSkin() override;
  void AddHomePageRow(const std::string& uidText) override { browser_->AddHomePageRow(uidText); }

  CDirListCtrl* GetList() const { return list_; }
  DirBrowser& Browser() { return *browser_; }
  // The request id the listings come by.
  uint32_t AnswerId() const { return ticket_.Id(); }
  // A listing is on its way into the rows (being parsed, or rows waiting to be put in).
  bool ListingPending() const { return parsing_ > 0 || browser_->EntriesWaiting(); }
  // Puts in at once every row of the listing taken that still waits.
  void PutAllRows();

  // Answers of at least this many bytes are parsed off the UI thread; a slice puts this many rows.
  static constexpr size_t kParseAsideBytes = 64 * 1024;
  static constexpr size_t kRowsPerSlice = 1000;

  // The tick while a folder waits to be asked for again after its peer was busy, or for a place.
  static constexpr int kAskAgainTickMs = 500;

  // View modes: 0 large icons, 1 details, 2 small icons, 3 list; others do nothing.
  void SetViewMode(int mode);
  // Runs a command of the list's menu.
  void RunCommand(int id);
  void ShowContextMenu();
  // A row activated (double click, Enter).
  void ActivateRow(int row);

 private:
  // DirBrowserHost.
  bool RequestListing(UserId peer, const std::string& folder) override;
  void RecordVisit(const std::string& visitAddress, UserId peer) override;
  void ShowLink(const std::string& link) override { host_.ShowLink(link); }
  void SetStatusText(const std::string& text) override { host_.SetStatusText(text); }
  void ReportRequestFailed() override;
  UserId OwnUid() const override;
  std::string HomePageRoot() const override;
  void AskAgainTickNeeded(bool needed) override;
  // AnswerReceiver.
  void OnDirList(std::string reply) override;
  // Every folder is asked for under the page's one id: the answer's text names the folder.
  void OnDirListBusy(const std::string& reply) override { browser_->OnBusy(reply); }

  void TakeListing(DirListing listing, uint64_t visit);
  void DownloadSelected();
  void OpenAddress(const std::string& address);
  void LayOut();

  DirPageHost& host_;
  ViewContext& context_;
  FileIconLists icons_;
  CDirListCtrl* list_ = nullptr;
  std::unique_ptr<DirBrowser> browser_;
  AnswerRegistry::Ticket ticket_;
  IdleSlices slices_;
  wxTimer askAgain_;
  int parsing_ = 0;  // answers handed to the parser, not taken yet
  // Declared last: it goes first, waiting for a parse under way, while the rest still stands.
  OffThreadWork parser_;
};
