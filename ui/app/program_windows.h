#pragma once
// ProgramWindows: the one owner of the desktop program's windows, as Service owns the service's
// parts. Built once over the application's services, it holds what builds and opens the windows
// of the files and people parts (the left pages, the tab strip's file pages, the download pane,
// their dialogs and the administrators' console; placeholders where those parts have not come)
// and makes the main window with them. The main window hands each of its views, at construction, the
// context with the bindings, the clock, the opener of outside addresses, the other panes
// (PaneLinks), the small dialogs (DialogOpener), the page dialogs and the makers; nothing a
// window needs is set later. The program, the screenshots and the window tests all build the
// main window here. It outlives the main window.

#include <memory>

#include <wx/weakref.h>

#include "ui/app/app_services.h"
#include "ui/files/download_view.h"
#include "ui/files/files_left_pages.h"
#include "ui/people/chat_friend_adder.h"
#include "ui/people/chat_answers.h"
#include "ui/people/chat_window_opener.h"
#include "ui/views/content_check_console.h"
#include "ui/views/file_pages_placeholder.h"
#include "ui/views/left_page_placeholder.h"
#include "ui/views/page_dialogs_placeholder.h"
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

 private:
  AppServices& services_;
  LeftPagePlaceholders leftPages_;
  FilePagesPlaceholder filePages_;
  DownloadViews downloadPane_;
  PageDialogsPlaceholder pageDialogs_;
  // The content-check console comes with the people windows; until then the key ends it at once.
  PlaceholderContentCheckConsole console_;
  // The chat windows and the find-users dialog, with their answers by request id; the friend
  // file's adder stands in until the friend file comes.
  WindowMessageAnswers peopleAnswers_;
  FriendAdderPlaceholder friendAdder_;
  PeopleWindowOpener people_;
  // The share and history pages of the files part; the friends and personal pages are still the
  // placeholders'.
  FilesLeftPages filesLeftPages_;
  // The page dialogs: the files part's share dialogs, run with the main window's context; the
  // others still the placeholders'.
  class Dialogs : public PageDialogs {
   public:
    Dialogs(ProgramWindows& owner, PageDialogs& others) : owner_(owner), others_(others) {}
    void RunDialog(ProgramDialog dialog, wxWindow* parent) override;
    bool RunAdvancedSearch(wxWindow* parent, int32_t& minSize, int32_t& maxSize) override {
      return others_.RunAdvancedSearch(parent, minSize, maxSize);
    }
    void ShowDownloadProperties(const DownloadPropertiesRequest& request) override {
      others_.ShowDownloadProperties(request);
    }

   private:
    ProgramWindows& owner_;
    PageDialogs& others_;
  };
  Dialogs dialogs_;
  // The main window made last, whose context the page dialogs run with.
  wxWeakRef<CMainFrame> frame_;
  WindowMakers makers_;
};
