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
#include "ui/link/search_client.h"
#include "ui/link/ui_message_table.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/ui_thread_delivery.h"
#include "ui/views/main_frame_host.h"

class DialogOpener;
class LeftPageFactory;
class PageDialogs;

struct ViewContext {
  VornAppState& app;
  SkinContext& skin;  // the current skin
  SkinColors& colors;
  RemoteUISettings& remote;
  BridgeBinding& bridge;
  MessageBoxSink& boxes;  // plain boxes, from any thread
  CSearchClient& search;
  LibraryModule& kavel;   // the history library (ui/link/history_binding.h)
  LibraryModule& ipvane;  // the IP location library (ui/link/iplookup_binding.h)
  const UiMessageTable& messages;
  UiThreadDelivery& delivery;  // for the windows that receive registered messages (MessageWindow)
  SoundPlayer& sound;
  platform::Clock& clock;
  MainFrameHost& frame;
  platform::ProgramLauncher launch;  // starts outside programs (the desktop's opener)
  LibraryModule& brocast;            // the broadcast library (ui/link/broadcast_binding.h)
  // Where a page registers for the answers to its requests (the id it sends with them).
  AnswerRegistry& answers;
  // The column sort all lists share: each sort of any list reverses the direction.
  ListSortState& listSort;
  // The settings and About dialogs the menus open; null until the application hands an opener in
  // (nothing opens).
  DialogOpener* dialogs = nullptr;
  // The files and people dialogs the menus and the search row open; null: nothing opens.
  PageDialogs* pageDialogs = nullptr;
  // Builds the left view's pages; null: the left view shows placeholders.
  LeftPageFactory* leftPages = nullptr;
};
