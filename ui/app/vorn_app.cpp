#include "ui/app/vorn_app.h"

#include <cstdio>
#include <cstdlib>

#include <wx/display.h>
#include <wx/icon.h>
#include <wx/image.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/file_system.h"
#include "platform/program_dir.h"
#include "ui/app/flash_dlg.h"
#include "ui/app/main_frame.h"
#include "ui/app/single_instance.h"
#include "ui/app/startup_bridge.h"
#include "ui/core/url_scheme_entry.h"
#include "ui/link/history_binding.h"
#include "ui/link/iplookup_binding.h"
#include "ui/skin/browse_for_folder.h"
#include "ui/skin/skin_msg_box_dlg.h"

bool SwallowedWhileClosing(const wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_TIMER) return true;
  if (type == wxEVT_CREATE || type == wxEVT_DESTROY) return false;
  return event.IsCommandEvent() || dynamic_cast<const wxKeyEvent*>(&event) != nullptr ||
         dynamic_cast<const wxMouseEvent*>(&event) != nullptr;
}

CVornApp::CVornApp(SingleInstance& instance, std::string startLink)
    : instance_(instance), startLink_(std::move(startLink)) {}

CVornApp::~CVornApp() = default;

bool CVornApp::OnInit() {
  const std::string programDir = platform::ProgramDirGbk();
  if (programDir.empty()) {
    std::fprintf(stderr, "Vorn: the program folder's name cannot be written in GBK\n");
    return false;
  }
  wxImage::AddHandler(new wxPNGHandler);
  const wxRect screen = wxDisplay(0u).GetGeometry();
  pictureFailure_ = std::make_unique<MessageBoxPictureFailure>("Vorn");
  services_ = std::make_unique<AppServices>(*this, programDir, DesktopSize{screen.width, screen.height}, clock_,
                                            *pictureFailure_);
  services_->State().pendingStartUrl = startLink_;
  windows_ = std::make_unique<ProgramWindows>(*services_);
  updater_ = std::make_unique<RemoteConfigUpdater>(programDir, services_->Remote(), services_->Clock());
  updater_->Start();

  BindingStartupBridge bridge(services_->Bridge());
  AppStartup startup(services_->State(), services_->Service(), bridge, *this);
  const bool goOn = startup.Run();
  // Links handed over by later starts open in the main window.
  instance_.SetReceiver([this](const std::string& link) {
    CallAfter([this, link] {
      if (frame_) frame_->OpenCustomUrl(link);
    });
  });
  if (!goOn)
    CallAfter([this] {
      if (frame_) frame_->DoClose();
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
    FreeKavelLibrary(services_->Kavel());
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
  if (!CFlashDlg::HasPicture(services_->Skin())) return;
  const DesktopSize desktop = services_->Desktop();
  CFlashDlg picture(services_->Skin(), services_->Clock(), desktop.width, desktop.height);
  picture.ShowModal();
}

platform::HWND CVornApp::ShowMainWindow() {
  frame_ = windows_->MakeMainFrame();
  const std::string& programDir = services_->State().programDir;
  std::string icon;
  if (platform::NativePath(platform::JoinPath(programDir, "res\\vorn.png"), icon) &&
      wxFileExists(wxString::FromUTF8(icon))) {
    frame_->SetIcon(wxIcon(wxString::FromUTF8(icon), wxBITMAP_TYPE_PNG));
  }
  frame_->SetFirstPaintHook([] { LogDebug("Vorn: main window painted\n"); });
  frame_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
    if (event.GetEventObject() == frame_) frame_ = nullptr;
    event.Skip();
  });
  SetTopWindow(frame_);
  frame_->Show();
  const char* home = std::getenv("VORN_HOME");
  RegisterUrlProtocol("vorn", platform::ExecutablePath(), home ? home : "");
  return frame_->GetMessageHandle();
}

void CVornApp::HideDownloadPane() {
  if (frame_) frame_->ShowDownloadPane(false);
}

void CVornApp::LoadIpvane() {
  LoadIpvaneLibrary(services_->Ipvane(), services_->State().programDir, services_->Boxes());
}

// The people pages' log-in dialog, without a parent.
bool CVornApp::RunLoginDialog() { return windows_->People().RunLogin(nullptr); }

// Until the share pages' dialog is there: the folder picker; the chosen folder becomes the
// service's share root.
bool CVornApp::RunChangeShareDialog(bool) {
  std::string folder = services_->State().config.pubRoot;
  if (!BrowseForFolder(frame_, GBK("请选择共享目录"), folder)) return false;
  services_->State().config.pubRoot = folder;
  services_->Bridge().BridgeSetRoot(folder);
  return true;
}

bool CVornApp::AskGoOnWithoutSharing(const std::string& caption, const std::string& text) {
  return ShowSkinMessageBox(services_->Skin(), services_->Remote(), caption, text, 2) == 1;
}

void CVornApp::LoadKavel() { LoadKavelLibrary(services_->Kavel(), services_->State().programDir, services_->Boxes()); }

void CVornApp::LoadForbiddenWords() {
  ::LoadForbiddenWords(services_->State().programDir, services_->State().codec, services_->State().sensitiveWords);
}
