/*
 * Builds the application's shared services in one constructor and passes them on to the windows.
 * Members are initialised in the order the header declares them, and later ones lean on earlier
 * ones: the state is loaded while the skin is made, its codec key goes to the remote settings, and
 * the message boxes need the skin, the remote settings and the UI thread object before the bridge
 * and search bindings can be given them. Moving a declaration can therefore hand out something not
 * yet built.
 */
#include "ui/app/app_services.h"

#include <cstdlib>
#include <utility>

#include "platform/file_system.h"
#include "ui/views/core/program_service_launcher.h"
#include "ui/core/service_program.h"
#include "ui/link/history_binding.h"
#include "ui/people/secret_service_keeper.h"
#include "ui/skin/canberra_sound_player.h"
#include "ui/skin/skin_msg_boxes.h"

namespace {

// The service program: the one of the install folder, or the one $VORN_SERVICE_PROGRAM names
// (the desktop program's tests start a stand-in).
std::string ServiceProgram() {
  const char* named = std::getenv("VORN_SERVICE_PROGRAM");
  // A variable set to nothing counts as unset, so the installed program is still used.
  return named && *named ? std::string(named) : ServiceExecutablePath();
}

// The state is read first, then the skin is made of what it read (folder and name alike).
SkinContext LoadedSkin(VornAppState& state, const std::string& programDir, const std::string& installDir,
                       DesktopSize desktop, SkinColors& colors, PictureFailure& failure) {
  LoadAppState(state, programDir, installDir, desktop, colors);
  return SkinContext(colors, failure, installDir, state.settings.window.skinDir, state.skinType);
}

// The program folder as the file system names it; "" when it cannot be written there.
std::string NativeFolder(const std::string& gbk) {
  std::string native;
  return platform::NativePath(gbk, native) ? native : std::string();
}

}  // namespace

// Remembers the thread it is built on as the UI thread; built on another one, IsCurrent would
// answer wrongly for good.
AppServices::WxUiThread::WxUiThread(wxEvtHandler& loop, const UiThreadDelivery& delivery)
    : loop_(loop), delivery_(delivery), id_(std::this_thread::get_id()) {}

bool AppServices::WxUiThread::IsCurrent() const { return std::this_thread::get_id() == id_; }

// CallAfter queues the task for the event loop: it runs after Post has returned, even when the
// caller is already on the UI thread.
void AppServices::WxUiThread::Post(std::function<void()> task) { loop_.CallAfter(std::move(task)); }

AppServices::AppServices(wxEvtHandler& loop, const std::string& programDir, const std::string& installDir,
                         DesktopSize desktop, platform::Clock& clock, PictureFailure& failure, Overrides overrides)
    : desktop_(desktop),
      clock_(clock),
      failure_(failure),
      colors_(installDir),
      skin_(LoadedSkin(state_, programDir, installDir, desktop, colors_, failure)),
      remote_(state_.codec.Key()),  // the key file was read once, with the state
      delivery_(loop),
      answers_(messages_,
               [this](platform::MessageHandler handler) { return delivery_.CreateReceiver(std::move(handler)); }),
      ui_(loop, delivery_),
      display_(overrides.boxes ? std::move(overrides.boxes) : std::make_unique<SkinMessageBoxes>(skin_, remote_)),
      boxes_(ui_, *display_),
      bridge_(installDir, boxes_),
      search_(installDir, programDir, remote_, boxes_),
      sound_(overrides.sound ? std::move(overrides.sound) : std::make_unique<CanberraSoundPlayer>()),
      service_(overrides.service
                   ? std::move(overrides.service)
                   : std::make_unique<ProgramServiceLauncher>(ServiceProgram(), NativeFolder(programDir))),
      launch_(std::move(overrides.launch)),
      opener_(launch_ ? OutsideOpener::Untold(launch_) : OutsideOpener::Detached(), ui_, clock_),
      keeper_(overrides.keeper ? std::move(overrides.keeper) : std::make_unique<SecretServiceKeeper>(programDir)) {
  // Filled in only now, because opener_ is chosen by whether launch_ is empty: set earlier, the
  // default would have taken the Untold branch instead of Detached. From here on launch_ can be
  // called without a check.
  if (!launch_) launch_ = platform::SpawnDetached;
}

// The body runs before the members are destroyed, so delivery is shut down while the bindings,
// boxes and state still exist.
AppServices::~AppServices() { delivery_.Shutdown(); }

bool AppServices::LoadHistoryLibrary() { return LoadKavelLibrary(kavel_, state_.installDir, boxes_); }

void AppServices::FreeHistoryLibrary() { FreeKavelLibrary(kavel_); }

void AppServices::SwitchSkin(const std::string& skinType) {
  SetAppSkin(state_, skinType, colors_);
  // Assigned in place, so references got from Skin() stay valid and see the new skin.
  skin_ = SkinContext::ForSkin(colors_, failure_, state_.installDir, skinType);
}

ViewContext AppServices::MakeViewContext(MainFrameHost& frame, PaneLinks& panes, DialogOpener& dialogs,
                                         const WindowMakers& makers) {
  // The values are matched by position, so a change in the order of ViewContext's members has to
  // be followed here.
  return ViewContext{state_,           skin_,
                     colors_,          remote_,
                     bridge_,          boxes_,
                     search_,          kavel_,
                     ipvane_,          messages_,
                     delivery_,        *sound_,
                     clock_,           frame,
                     launch_,          opener_,
                     brocast_,         panes,
                     dialogs,          makers.pageDialogs,
                     makers.leftPages, makers.filePages,
                     answers_,         listSort_,
                     makers.people};
}
