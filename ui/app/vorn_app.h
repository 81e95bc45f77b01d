#pragma once
// CVornApp: the desktop program's application object. It finds the program folder ($VORN_HOME
// or the executable's folder), builds what its windows are handed (AppServices: the state read
// from the program folder, the skin, the bindings) and shows the main window. The program ends
// with code 0 when the main window closes.

#include <memory>
#include <string>

#include <wx/app.h>

#include "ui/app/app_services.h"
#include "ui/skin/picture_failure.h"

class CMainFrame;

class CVornApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

  AppServices& Services() { return *services_; }
  CMainFrame* MainFrame() const { return frame_; }
  // Shows the text in the top view's status line when the main window is there.
  void SetStatusText(const std::string& text);

 private:
  std::unique_ptr<MessageBoxPictureFailure> pictureFailure_;
  std::unique_ptr<AppServices> services_;
  CMainFrame* frame_ = nullptr;
};
