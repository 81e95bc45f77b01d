#pragma once
// What the application owns for its windows, built once on the UI thread before the main
// window and dropped after the last event loop: the process-wide state read from the program
// folder (the user's data), the skin from the install folder (the program's own files: colours,
// the current skin folder, what a missing picture does), the remote settings, the delivery of
// registered messages to windows, the registry that hands answers to the page that asked, the
// sort state all lists share, the message boxes, the bindings of the bridge, search, history and
// IP location libraries, the sound player, the clock and the keeper of a registration's password.
// MakeViewContext hands all of it, with the main window, its panes and the openers and makers of
// the windows (ProgramWindows holds them), to the views.

#include <memory>
#include <string>

#include <wx/event.h>

#include "platform/clock.h"
#include "ui/core/account_calls.h"
#include "ui/views/core/app_startup.h"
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
#include "ui/skin/picture_failure.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/ui_thread_delivery.h"
#include "ui/views/view_context.h"
#include "ui/views/window_makers.h"

class AppServices {
 public:
  // What tests put in place of the program's own.
  struct Overrides {
    std::unique_ptr<SoundPlayer> sound;        // null: libcanberra
    std::unique_ptr<ServiceLauncher> service;  // null: the service program of the install folder
    platform::ProgramLauncher launch;          // empty: started detached
    std::unique_ptr<PasswordKeeper> keeper;    // null: the desktop's keyring, when one runs
    std::unique_ptr<MessageBoxSink> boxes;     // null: the skinned message boxes (on the UI thread)
  };

  // loop: the application (its event loop runs the UI thread); programDir: the user's data,
  // installDir: the libraries, skins, sounds and shipped pages (both GBK, ending with a
  // separator); desktop: the size the default window placement is computed from; failure: what
  // a missing skin picture does.
  AppServices(wxEvtHandler& loop, const std::string& programDir, const std::string& installDir, DesktopSize desktop,
              platform::Clock& clock, PictureFailure& failure, Overrides overrides = {});
  ~AppServices();
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  VornAppState& State() { return state_; }
  SkinColors& Colors() { return colors_; }
  SkinContext& Skin() { return skin_; }
  RemoteUISettings& Remote() { return remote_; }
  BridgeBinding& Bridge() { return bridge_; }
  MessageBoxSink& Boxes() { return boxes_; }
  CSearchClient& Search() { return search_; }
  LibraryModule& Kavel() { return kavel_; }
  LibraryModule& Ipvane() { return ipvane_; }
  LibraryModule& Brocast() { return brocast_; }
  ServiceLauncher& Service() { return *service_; }
  const UiMessageTable& Messages() const { return messages_; }
  UiThreadDelivery& Delivery() { return delivery_; }
  AnswerRegistry& Answers() { return answers_; }
  ListSortState& ListSort() { return listSort_; }
  UiThread& Ui() { return ui_; }
  SoundPlayer& Sound() { return *sound_; }
  // Where a registration's password waits for its answer.
  PasswordKeeper& Keeper() { return *keeper_; }
  platform::Clock& Clock() { return clock_; }
  PictureFailure& Failure() { return failure_; }
  DesktopSize Desktop() const { return desktop_; }
  // The start-up's loading of the history library from the install folder (a missing one is told
  // in a box), and its release at the end; the program's history folder is named to it at the
  // first log-in.
  bool LoadHistoryLibrary();
  void FreeHistoryLibrary();
  // The current skin becomes the named one: the state's skin path, type and colours, and the
  // skin the windows read.
  void SwitchSkin(const std::string& skinType);

  ViewContext MakeViewContext(MainFrameHost& frame, PaneLinks& panes, DialogOpener& dialogs,
                              const WindowMakers& makers);

 private:
  // The UI thread of the wx event loop.
  class WxUiThread : public UiThread {
   public:
    WxUiThread(wxEvtHandler& loop, const UiThreadDelivery& delivery);
    bool IsCurrent() const override;
    bool IsDelivering() const override { return delivery_.Delivering(); }
    void Post(std::function<void()> task) override;

   private:
    wxEvtHandler& loop_;
    const UiThreadDelivery& delivery_;
    const std::thread::id id_;
  };

  const DesktopSize desktop_;
  platform::Clock& clock_;
  PictureFailure& failure_;
  VornAppState state_;
  SkinColors colors_;
  SkinContext skin_;
  RemoteUISettings remote_;
  UiMessageTable messages_;
  UiThreadDelivery delivery_;
  AnswerRegistry answers_;
  ListSortState listSort_;
  WxUiThread ui_;
  std::unique_ptr<MessageBoxSink> display_;  // shows the boxes on the UI thread
  UiThreadMessageBoxes boxes_;
  BridgeBinding bridge_;
  CSearchClient search_;
  LibraryModule kavel_;
  LibraryModule ipvane_;
  LibraryModule brocast_;
  std::unique_ptr<SoundPlayer> sound_;
  std::unique_ptr<ServiceLauncher> service_;
  platform::ProgramLauncher launch_;
  OutsideOpener opener_;
  std::unique_ptr<PasswordKeeper> keeper_;
};
