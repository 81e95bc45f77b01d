#pragma once
// ProgramWindows: the one owner of the desktop program's windows, as Service owns the service's
// parts. Built once over the application's services, it holds the parts that build and open the
// windows of the files and people parts and says, in one place, which part makes each page and
// dialog (Pages, Dialogs): the left view's pages (the people part's my-network and personal pages,
// the files part's share and history pages), the tab strip's peer-folder and search pages and the
// download pane (files), the page dialogs by name (a table from each ProgramDialog to the part that
// runs it: the people part's account and friend dialogs, the files part's share dialogs), the
// advanced search and download properties (files), the message to many users and the pop-up of a
// "someone added you" notice (the people part's friend dialogs over the friend file
// "Doc\Friends.txt"), the administrators' console and the people part's windows (chats, find
// users). No part hands on what it does not make; a page dialog that no part runs is a
// programming error, logged (and an assertion in a debug build).
// The page dialogs and the console are built over the main window's context, or over one without a
// main window while there is none. The main window hands each of its views, at construction, the
// context with the bindings, the clock, the opener of outside addresses, the other panes
// (PaneLinks), the small dialogs (DialogOpener), the page dialogs and the makers; nothing a window
// needs is set later. The program, the screenshots and the window tests all build the main window
// here. It outlives the main window.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/app/app_services.h"
#include "ui/core/friend_file.h"
#include "ui/files/download_view.h"
#include "ui/files/files_left_pages.h"
#include "ui/files/search_file_pages.h"
#include "ui/people/chat_answers.h"
#include "ui/people/chat_window_opener.h"
#include "ui/people/content_check_dlg.h"
#include "ui/people/friend_controls.h"
#include "ui/people/friend_dialogs.h"
#include "ui/people/people_dialogs.h"
#include "ui/people/people_link.h"
#include "ui/people/personal_page.h"
#include "ui/views/content_check_console.h"
#include "ui/views/file_pages.h"
#include "ui/views/left_pages.h"
#include "ui/views/no_main_frame.h"
#include "ui/views/page_dialogs.h"
#include "ui/views/view_dialogs.h"
#include "ui/views/window_makers.h"

class CMainFrame;
class TraySink;

class ProgramWindows {
 public:
  // What tests put in place of the program's own makers; null keeps the program's own. Each
  // outlives this.
  struct Overrides {
    LeftPageFactory* leftPages = nullptr;
    FilePages* filePages = nullptr;
    DownloadPaneMaker* downloadPane = nullptr;
    PageDialogs* pageDialogs = nullptr;
    ContentCheckConsole* console = nullptr;
    PeopleOpener* people = nullptr;
  };

  explicit ProgramWindows(AppServices& services);
  ProgramWindows(AppServices& services, const Overrides& overrides);
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  // The main window, not yet shown; tray: where its tray icon goes, null for the desktop's tray.
  CMainFrame* MakeMainFrame(TraySink* tray = nullptr);
  const WindowMakers& Makers() const { return makers_; }
  // The account dialogs (the start-up gate runs the log-in dialog through them).
  PeopleDialogs& People() { return peopleDialogs_; }
  // Whether the program's page dialogs have a part that runs dialog (PageDialogs::RunDialog).
  bool RunsPageDialog(ProgramDialog dialog) const { return dialogs_.Runs(dialog); }
  // The context the account dialogs and the console are built over: the main window's while it
  // is there, else one without a main window.
  ViewContext& DialogContext();

 private:
  // The context of dialogs shown while there is no main window.
  struct LoneDialogHost {
    LoneDialogHost(AppServices& services, ContentCheckConsole& console, const WindowMakers& makers)
        : dialogs(context, console), context(services.MakeViewContext(frame, frame, dialogs, makers)) {}
    NoMainFrame frame;
    ViewDialogs dialogs;  // refers to the context, which is made after it
    ViewContext context;
  };

  // The left view's pages and the tab strip's file pages, each from the part that makes it.
  class Pages : public LeftPageFactory, public FilePages {
   public:
    explicit Pages(ProgramWindows& owner) : owner_(owner) {}
    FriendsPage* MakeFriendsPage(wxWindow* parent, ViewContext& context) override;
    SharePage* MakeSharePage(wxWindow* parent, ViewContext& context) override;
    PersonalPage* MakePersonalPage(wxWindow* parent, ViewContext& context) override;
    HistoryPage* MakeHistoryPage(wxWindow* parent, ViewContext& context) override;
    DirListPane* MakeDirList(wxWindow* page, const std::string& address) override;
    SearchResultPane* MakeSearchResults(wxWindow* page, const SearchQuery& query, SearchKey key) override;

   private:
    ProgramWindows& owner_;
  };

  // The page dialogs: each ProgramDialog through the part the table names (filled in the
  // constructor), the other dialogs each through the part that makes it.
  class Dialogs : public PageDialogs {
   public:
    explicit Dialogs(ProgramWindows& owner);
    void RunDialog(ProgramDialog dialog, wxWindow* parent) override;
    bool RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) override;
    void ShowDownloadProperties(const DownloadPropertiesRequest& request) override;
    void RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds) override;
    void ShowPeerNotice(const std::string& caption, const std::string& notice) override;
    bool Runs(ProgramDialog dialog) const { return table_.count(dialog) != 0; }

   private:
    ProgramWindows& owner_;
    std::map<ProgramDialog, std::function<void(wxWindow* parent)>> table_;
  };

  // The parent of a dialog asked for without one: the main window while it is there.
  wxWindow* DialogParent(wxWindow* parent) const;

  AppServices& services_;
  // The friend file, which the people windows change before they tell the service, and the
  // dialogs around it.
  FriendFileBoxes friendBoxes_;
  FriendFile friendFile_;
  PeopleLink peopleLink_;
  FriendDialogs friendDialogs_;
  // The people part: the account dialogs, the console, the my-network and personal pages, and the
  // chat windows and the find-users dialog with their answers by request id (they add friends
  // through the friend file; a waiting friend notice opens the friend dialogs' pop-up).
  PeopleDialogs peopleDialogs_;
  ContentCheckDialogConsole console_;
  PeopleLeftPages peopleLeftPages_;
  RegistryPeopleAnswers peopleAnswers_;
  PeopleWindowOpener people_;
  // The files part: the share and history pages, the search result pages, the download pane.
  FilesLeftPages filesLeftPages_;
  SearchFilePages searchPages_;
  DownloadViews downloadPane_;
  Pages pages_;
  Dialogs dialogs_;
  WindowMakers makers_;
  CMainFrame* frame_ = nullptr;  // the main window made last, while it lives
  std::unique_ptr<LoneDialogHost> lone_;
};
