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
  programDir_ = platform::ProgramDirGbk();
  if (programDir_.empty()) {
    std::fprintf(stderr, "Vorn: the program folder's name cannot be written in GBK\n");
    return false;
  }
  wxImage::AddHandler(new wxPNGHandler);

  const wxRect screen = wxDisplay(0u).GetGeometry();
  settings_ = LoadUISettings(platform::JoinPath(programDir_, kUISettingsFile), {screen.width, screen.height}, "");
  colors_ = std::make_unique<SkinColors>(programDir_);
  pictureFailure_ = std::make_unique<MessageBoxPictureFailure>("Vorn");
  skin_ = std::make_unique<SkinContext>(*colors_, *pictureFailure_, programDir_, settings_.window.skinDir,
                                        settings_.window.skinType);

  frame_ = new CMainFrame(*skin_, settings_.window.rect);
  std::string icon;
  if (platform::NativePath(platform::JoinPath(programDir_, "res\\vorn.png"), icon) &&
      wxFileExists(wxString::FromUTF8(icon))) {
    frame_->SetIcon(wxIcon(wxString::FromUTF8(icon), wxBITMAP_TYPE_PNG));
  }
  frame_->SetFirstPaintHook([] { LogDebug("Vorn: main window painted\n"); });
  frame_->Show();
  SetTopWindow(frame_);
  return true;
}

int CVornApp::OnExit() {
  frame_ = nullptr;
  return wxApp::OnExit();
}
