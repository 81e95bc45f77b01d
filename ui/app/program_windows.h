#pragma once
// ProgramWindows: the one owner of the desktop program's windows, as Service owns the service's
// parts. Built once over the application's services, it holds what builds and opens the windows of
// the files and people parts (the left pages, the tab strip's file pages, the download pane, their
// dialogs and the administrators' console) and makes the main window with them. The files part
// brings the download view and the share and history pages and dialogs, the people part the chat
// window, find users, the account dialogs, the personal page, the console and the dialogs around
// the friend file "Doc\Friends.txt" (add a friend, the message to many users, the pop-up of a
// "someone added you" notice); the other pages and dialogs are placeholders until their parts come.
// The page dialogs and the console are built over the main window's context, or over one without a
// main window while there is none. The main window hands each of its views, at construction, the
// context with the bindings, the clock, the opener of outside addresses, the other panes
// (PaneLinks), the small dialogs (DialogOpener), the page dialogs and the makers; nothing a window
// needs is set later. The program, the screenshots and the window tests all build the main window
// here. It outlives the main window.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/user_id.h"
#include "ui/app/app_services.h"
#include "ui/core/friend_file.h"
#include "ui/files/download_properties_dlg.h"
#include "ui/files/browse_pages.h"
#include "ui/files/download_view.h"
#include "ui/files/files_left_pages.h"
#include "ui/files/search_file_pages.h"
#include "ui/people/chat_friend_adder.h"
#include "ui/people/chat_answers.h"
#include "ui/people/chat_window_opener.h"
#include "ui/people/content_check_dlg.h"
#include "ui/people/friend_controls.h"
#include "ui/people/friend_dialogs.h"
#include "ui/people/people_dialogs.h"
#include "ui/people/people_link.h"
#include "ui/people/personal_page.h"
#include "ui/views/content_check_console.h"
#include "ui/views/file_pages_placeholder.h"
#include "ui/views/left_page_placeholder.h"
#include "ui/views/no_main_frame.h"
#include "ui/views/page_dialogs_placeholder.h"
#include "ui/views/view_dialogs.h"
#include "ui/views/window_makers.h"

class CMainFrame;
class TraySink;

class ProgramWindows {
 public:
  // What tests put in place of the placeholders; null keeps the placeholder. Each outlives this.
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

  AppServices& services_;
  LeftPagePlaceholders leftPages_;
  FilePagesPlaceholder filePages_;
  // The search result pages, handing the folder pages on to the placeholder.
  SearchFilePages searchPages_;
  // The peers' folders in front of the search result pages, which hand on to the placeholder.
  BrowsePages browsePages_{searchPages_};
  DownloadViews downloadPane_;
  PageDialogsPlaceholder pageDialogs_;
  PeopleLeftPages peopleLeftPages_{leftPages_, peopleLink_, friendDialogs_};
  // The friend file, which the people windows change before they tell the service, and the
  // dialogs around it over the placeholders.
  FriendFileBoxes friendBoxes_;
  FriendFile friendFile_;
  PeopleLink peopleLink_;
  FriendDialogs friendDialogs_;
  // The account dialogs of the people part over the friend dialogs.
  PeopleDialogs peopleDialogs_;
  ContentCheckDialogConsole console_;
  // The chat windows and the find-users dialog, with their answers by request id; they add
  // friends through the friend file, and a waiting friend notice opens the friend dialogs' pop-up.
  RegistryPeopleAnswers peopleAnswers_;
  PeopleWindowOpener people_;
  // The share and history pages of the files part over the people part's pages.
  FilesLeftPages filesLeftPages_;
  // The page dialogs: the files part's share dialogs and download properties, run with the
  // dialogs' context; the others the people part's.
  class Dialogs : public PageDialogs {
   public:
    Dialogs(ProgramWindows& owner, PageDialogs& others) : owner_(owner), others_(others) {}
    void RunDialog(ProgramDialog dialog, wxWindow* parent) override;
    bool RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) override;
    void ShowDownloadProperties(const DownloadPropertiesRequest& request) override {
      RunDownloadPropertiesDialog(owner_.DialogContext(), request);
    }
    void RunMassMessage(wxWindow* parent, const std::vector<UserId>& userIds) override {
      others_.RunMassMessage(parent, userIds);
    }
    void ShowPeerNotice(const std::string& caption, const std::string& notice) override {
      others_.ShowPeerNotice(caption, notice);
    }

   private:
    ProgramWindows& owner_;
    PageDialogs& others_;
  };
  Dialogs dialogs_;
  WindowMakers makers_;
  CMainFrame* frame_ = nullptr;  // the main window made last, while it lives
  std::unique_ptr<LoneDialogHost> lone_;
};
