#include "ui/app/vorn_app.h"

#include <cstdio>

#include <wx/display.h>
#include <wx/icon.h>
#include <wx/image.h>

#include "common/log.h"
#include "platform/file_system.h"
#include "platform/program_dir.h"
#include "ui/app/main_frame.h"

bool CVornApp::OnInit() {
  const std::string programDir = platform::ProgramDirGbk();
  if (programDir.empty()) {
    std::fprintf(stderr, "Vorn: the program folder's name cannot be written in GBK\n");
    return false;
  }
  wxImage::AddHandler(new wxPNGHandler);

  const wxRect screen = wxDisplay(0u).GetGeometry();
  pictureFailure_ = std::make_unique<MessageBoxPictureFailure>("Vorn");
  services_ = std::make_unique<AppServices>(*this, programDir, DesktopSize{screen.width, screen.height},
                                            platform::GetClock(), *pictureFailure_);

  frame_ = new CMainFrame(*services_);
  std::string icon;
  if (platform::NativePath(platform::JoinPath(programDir, "res\\vorn.png"), icon) &&
      wxFileExists(wxString::FromUTF8(icon))) {
    frame_->SetIcon(wxIcon(wxString::FromUTF8(icon), wxBITMAP_TYPE_PNG));
  }
  frame_->SetFirstPaintHook([] { LogDebug("Vorn: main window painted\n"); });
  frame_->Show();
  frame_->ShowDownloadPane(false);
  SetTopWindow(frame_);
  return true;
}

int CVornApp::OnExit() {
  frame_ = nullptr;
  services_.reset();
  return wxApp::OnExit();
}

void CVornApp::SetStatusText(const std::string& text) {
  if (frame_) frame_->SetStatusText(text);
}
