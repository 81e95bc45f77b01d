#pragma once
// CVornApp: the desktop program's application object. It finds the program folder ($VORN_HOME
// or the executable's folder), reads the window and skin settings of "Doc\lastWindowInfo.vrx",
// owns the skin colour tables and shows the main window of the current skin. The program ends
// with code 0 when the main window closes.

#include <memory>
#include <string>

#include <wx/app.h>

#include "ui/core/skin_colors.h"
#include "ui/core/ui_settings.h"
#include "ui/skin/picture_failure.h"
#include "ui/skin/skin_context.h"

class CMainFrame;

class CVornApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

  // The program folder (GBK, ending in a separator).
  const std::string& ProgramDir() const { return programDir_; }
  const CUISettings& Settings() const { return settings_; }
  const SkinContext& Skin() const { return *skin_; }
  CMainFrame* MainFrame() const { return frame_; }

 private:
  std::string programDir_;
  CUISettings settings_;
  std::unique_ptr<SkinColors> colors_;
  std::unique_ptr<MessageBoxPictureFailure> pictureFailure_;
  std::unique_ptr<SkinContext> skin_;
  CMainFrame* frame_ = nullptr;
};
