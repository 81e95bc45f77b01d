#pragma once
// ProgramWindows: the one owner of the desktop program's windows, as Service owns the service's
// parts. Built once over the application's services, it holds what builds and opens the windows
// of the files and people parts (the left pages, the tab strip's file pages, the download pane,
// their dialogs and the administrators' console: placeholders until those parts come; the
// people part's dialogs over the friend file "Doc\Friends.txt" are built) and makes
// the main window with them. The main window hands each of its views, at construction, the
// context with the bindings, the clock, the opener of outside addresses, the other panes
// (PaneLinks), the small dialogs (DialogOpener), the page dialogs and the makers; nothing a
// window needs is set later. The program, the screenshots and the window tests all build the
// main window here. It outlives the main window.

#include <memory>

#include "ui/app/app_services.h"
#include "ui/core/friend_file.h"
#include "ui/people/people_controls.h"
#include "ui/people/people_dialogs.h"
#include "ui/people/people_link.h"
#include "ui/views/content_check_console.h"
#include "ui/views/download_view_placeholder.h"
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
  DownloadViewPlaceholders downloadPane_;
  PageDialogsPlaceholder pageDialogs_;
  // The people part: the friend file, which its windows change before they tell the service,
  // and its dialogs, which hand the files part's dialogs on to the placeholder.
  SkinFriendFileBoxes friendBoxes_;
  FriendFile friendFile_;
  PeopleLink peopleLink_;
  PeopleDialogs peopleDialogs_;
  // The content-check console comes with the people windows; until then the key ends it at once.
  PlaceholderContentCheckConsole console_;
  WindowMakers makers_;
};
