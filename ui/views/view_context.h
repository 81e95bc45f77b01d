#pragma once
// What every view and dialog of the main window is handed: the application's state and the
// services it owns, all by reference (the application outlives its windows). Nothing here is
// process-wide; a window takes what it needs from this in its constructor.
//
// skin is the current skin: a skin change replaces its value, so a window reads it when it
// loads its pictures (in its constructor and in ReloadSkin) rather than keeping a copy.

#include "platform/clock.h"
#include "platform/program_launcher.h"
#include "ui/core/list_sort.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/core/skin_colors.h"
#include "ui/core/sound_player.h"
#include "ui/core/vorn_app_state.h"
#include "ui/link/answer_registry.h"
#include "ui/link/bridge_binding.h"
#include "ui/link/library_module.h"
#include "ui/link/message_box_sink.h"
#include "ui/link/outside_opener.h"
#include "ui/link/search_client.h"
#include "ui/link/ui_message_table.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/ui_thread_delivery.h"
#include "ui/views/main_frame_host.h"

class PeopleOpener;
class DialogOpener;
class FilePages;
class LeftPageFactory;
class PageDialogs;
class PaneLinks;

struct ViewContext {
  VornAppState& app;
  SkinContext& skin;  // the current skin
  SkinColors& colors;
  RemoteUISettings& remote;
  BridgeBinding& bridge;
  MessageBoxSink& boxes;  // plain boxes from any thread, questions on the UI thread
  CSearchClient& search;
  LibraryModule& kavel;   // the history library (ui/link/history_binding.h)
  LibraryModule& ipvane;  // the IP location library (ui/link/iplookup_binding.h)
  const UiMessageTable& messages;
  UiThreadDelivery& delivery;  // for the windows that receive registered messages (MessageWindow)
  SoundPlayer& sound;
  platform::Clock& clock;
  MainFrameHost& frame;              // the main window itself: its panes' room, skin, close, tray
  platform::ProgramLauncher launch;  // starts outside programs (the desktop's opener)
  OutsideOpener& opener;             // the desktop's opener, telling when it did not open
  LibraryModule& brocast;            // the broadcast library (ui/link/broadcast_binding.h)
  PaneLinks& panes;                  // the other panes of the main window
  DialogOpener& dialogs;             // the settings, limit-speed, About, avatar and bug-report dialogs
  PageDialogs& pageDialogs;          // the files and people dialogs
  LeftPageFactory& leftPages;        // builds the left view's pages
  FilePages& filePages;              // builds the contents of the tab strip's file pages
  // Where a page registers for the answers to its requests (the id it sends with them).
  AnswerRegistry& answers;
  // The column sort all lists share: each sort of any list reverses the direction.
  ListSortState& listSort;
  PeopleOpener& people;  // opens chat windows, the friend-notice pop-up, find users
};
