#include "ui/app/vorn_app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/toplevel.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/file_system.h"
#include "platform/program_dir.h"
#include "ui/app/flash_dlg.h"
#include "ui/app/main_frame.h"
#include "ui/app/single_instance.h"
#include "ui/app/startup_bridge.h"
#include "ui/views/core/url_scheme_entry.h"
#include "ui/files/share_dialogs.h"
#include "ui/link/iplookup_binding.h"

bool SwallowedWhileClosing(const wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_TIMER) return true;
  if (type == wxEVT_CREATE || type == wxEVT_DESTROY) return false;
  return event.IsCommandEvent() || dynamic_cast<const wxKeyEvent*>(&event) != nullptr ||
         dynamic_cast<const wxMouseEvent*>(&event) != nullptr;
}

namespace {

// A stop signal, taken from GLib's main loop (not in a signal handler): the program ends in order.
gboolean OnStopSignal(gpointer app) {
  static_cast<CVornApp*>(app)->RequestStop();
  return G_SOURCE_CONTINUE;
}

// A signal that came ignored (SIGINT for a program started in the background by a shell) stays so.
bool CameIgnored(int signal) {
  struct sigaction current {};
  return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

// Once a stop was asked for, a modal dialog answers Cancel at once instead of opening, and the end
// of one that was open brings the next step of the stop.
class CVornApp::StopModalHook : public wxModalDialogHook {
 public:
  explicit StopModalHook(CVornApp& app) : app_(app) { Register(); }
  ~StopModalHook() override { Unregister(); }
  StopModalHook(const StopModalHook&) = delete;
  StopModalHook& operator=(const StopModalHook&) = delete;

 protected:
  int Enter(wxDialog*) override { return app_.stopRequested_ ? wxID_CANCEL : wxID_NONE; }
  void Exit(wxDialog*) override {
    if (app_.stopRequested_) app_.CallAfter([this] { app_.ContinueStop(); });
  }

 private:
  CVornApp& app_;
};

CVornApp::CVornApp(SingleInstance& instance, std::string startLink)
    : instance_(instance), startLink_(std::move(startLink)), stopHook_(std::make_unique<StopModalHook>(*this)) {}

CVornApp::~CVornApp() = default;

void CVornApp::WatchStopSignals() {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    if (signal != SIGTERM && CameIgnored(signal)) continue;
    g_unix_signal_add(signal, &OnStopSignal, this);
  }
}

void CVornApp::RequestStop() {
  LogDebug("Vorn: asked to end\n");
  stopRequested_ = true;
  // A dialog waiting for the user gives way; the start-up's gates then answer at once. The
  // program's own dialogs are the toolkit's top-level windows, ended one after the other; the
  // native ones (the folder picker) are GTK dialogs only, which end as if the user cancelled them.
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    auto* window = static_cast<GtkWindow*>(item->data);
    if (GTK_IS_DIALOG(window) && gtk_window_get_modal(window))
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
  }
  g_list_free(windows);
  CallAfter([this] { ContinueStop(); });
}

void CVornApp::ContinueStop() {
  // The innermost modal dialog (the last made that runs modal) ends as its cancel would; its end
  // brings the next step, from the loop outside it.
  for (auto it = wxTopLevelWindows.rbegin(); it != wxTopLevelWindows.rend(); ++it) {
    auto* dialog = dynamic_cast<wxDialog*>(*it);
    if (dialog != nullptr && dialog->IsModal()) {
      dialog->EndModal(wxID_CANCEL);
      return;
    }
  }
  // During the start-up, OnInit closes once the start-up is over.
  if (startingUp_ || !frame_) return;
  frame_->CloseOnRequest();
}

void CVornApp::TakeHandedLink(const std::string& link) {
  if (!frame_ || services_->State().closing.IsSet()) return;
  frame_->RestoreWindow();
  LogDebug("Vorn: main window brought back\n");
  frame_->OpenCustomUrl(link);
}

bool CVornApp::OnInit() {
  const std::string programDir = platform::ProgramDirGbk();
  const std::string installDir = platform::InstallDirGbk();
  if (programDir.empty() || installDir.empty()) {
    std::fprintf(stderr, "Vorn: the %s folder's name cannot be written in GBK\n",
                 programDir.empty() ? "program" : "install");
    return false;
  }
  WatchStopSignals();
  wxImage::AddHandler(new wxPNGHandler);
  const wxRect screen = wxDisplay(0u).GetGeometry();
  pictureFailure_ = std::make_unique<MessageBoxPictureFailure>("Vorn");
  services_ = std::make_unique<AppServices>(*this, programDir, installDir, DesktopSize{screen.width, screen.height},
                                            clock_, *pictureFailure_);
  services_->State().pendingStartUrl = startLink_;
  windows_ = std::make_unique<ProgramWindows>(*services_);
  updater_ = std::make_unique<RemoteConfigUpdater>(programDir, services_->Remote(), services_->Clock());
  updater_->Start();

  BindingStartupBridge bridge(services_->Bridge());
  AppStartup startup(services_->State(), services_->Service(), bridge, *this);
  startingUp_ = true;
  const bool goOn = startup.Run();
  startingUp_ = false;
  // Later starts bring the main window back, with or without a link to open.
  instance_.SetReceiver([this](const std::string& link) { CallAfter([this, link] { TakeHandedLink(link); }); });
  if (!goOn || stopRequested_)
    CallAfter([this] {
      if (!frame_) return;
      if (stopRequested_)
        frame_->CloseOnRequest();
      else
        frame_->DoClose();
    });
  return frame_ != nullptr;
}

int CVornApp::OnExit() {
  instance_.SetReceiver(nullptr);
  frame_ = nullptr;
  if (services_) {
    // No library thread waits on a window any more once the delivery is shut down.
    services_->Delivery().Shutdown();
    services_->Bridge().FreeBridgeLibrary();
    services_->FreeHistoryLibrary();
    FreeIpvaneLibrary(services_->Ipvane());
  }
  if (updater_) updater_->Stop();
  updater_.reset();
  windows_.reset();
  services_.reset();
  return wxApp::OnExit();
}

int CVornApp::FilterEvent(wxEvent& event) {
  if (services_ && services_->State().closing.IsSet() && SwallowedWhileClosing(event)) return Event_Processed;
  return Event_Skip;
}

void CVornApp::SetStatusText(const std::string& text) {
  if (frame_) frame_->SetStatusText(text);
}

void CVornApp::ShowStartPicture() {
  if (stopRequested_ || !CFlashDlg::HasPicture(services_->Skin())) return;
  const DesktopSize desktop = services_->Desktop();
  CFlashDlg picture(services_->Skin(), services_->Clock(), desktop.width, desktop.height);
  picture.ShowModal();
}

platform::HWND CVornApp::ShowMainWindow() {
  frame_ = windows_->MakeMainFrame();
  std::string icon;
  if (platform::NativePath(platform::JoinPath(services_->State().installDir, "res\\vorn.png"), icon) &&
      wxFileExists(wxString::FromUTF8(icon))) {
    frame_->SetIcon(wxIcon(wxString::FromUTF8(icon), wxBITMAP_TYPE_PNG));
  }
  auto painted = std::make_shared<bool>(false);
  frame_->SetFirstPaintHook([painted] {
    *painted = true;
    LogDebug("Vorn: main window painted\n");
  });
  frame_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame_) frame_ = nullptr;
    event.Skip();
  });
  SetTopWindow(frame_);
  frame_->Show();
  PaintNow(*painted);
  // A folder the local network prepared leaves the user's link handler alone.
  if (services_->State().config.desktopEntries) {
    const char* home = std::getenv("VORN_HOME");
    RegisterUrlProtocol("vorn", platform::ExecutablePath(), home ? home : "");
  }
  return frame_->GetMessageHandle();
}

// Shown and updated: the main window is drawn before the service, the bridge and the libraries
// are started (they take a while), not once they are. The toolkit's events run meanwhile (the
// drawing among them), not the program's queued calls; a window that is not drawn within a few
// seconds (a window manager that does not map it) is left to the event loop.
void CVornApp::PaintNow(const bool& painted) {
  // The calls queued for the event loop (the web views being made) wait for it.
  SuspendProcessingOfPendingEvents();
  wxGUIEventLoop loop;
  wxEventLoopActivator active(&loop);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!painted && std::chrono::steady_clock::now() < deadline) {
    if (loop.Pending())
      loop.Dispatch();
    else
      loop.DispatchTimeout(10);
  }
  ResumeProcessingOfPendingEvents();
}

void CVornApp::HideDownloadPane() {
  if (frame_) frame_->ShowDownloadPane(false);
}

void CVornApp::LoadIpvane() {
  LoadIpvaneLibrary(services_->Ipvane(), services_->State().installDir, services_->Boxes());
}

// The people pages' log-in dialog, without a parent; none once a stop signal came.
bool CVornApp::RunLoginDialog() {
  if (stopRequested_) return false;
  return windows_->People().RunLogin(nullptr);
}

// The change-share dialog of the files pages: the chosen folder becomes the share root of the
// program, "config.xml" and the service.
bool CVornApp::RunChangeShareDialog(bool notifySharePage) {
  if (stopRequested_) return false;
  CChangeShareDlg dialog(frame_, frame_->Context());
  dialog.SetNotifySharePage(notifySharePage);
  return dialog.ShowModal() == wxID_OK;
}

bool CVornApp::AskGoOnWithoutSharing(const std::string& caption, const std::string& text) {
  if (stopRequested_) return false;
  return services_->Boxes().Ask(caption, text, kBoxYesNo) == 1;
}

void CVornApp::LoadKavel() { services_->LoadHistoryLibrary(); }

void CVornApp::LoadForbiddenWords() {
  ::LoadForbiddenWords(services_->State().programDir, services_->State().codec, services_->State().sensitiveWords);
}
