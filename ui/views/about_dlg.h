#pragma once
// CAboutDlg: the skinned About box " 关于Vorn ": the assistant's picture, the version line, the
// lines about the maker and the OK button, in a box cut to 215 pixels (the credits below that
// line do not show). For a logged-in user whom the server reported as an administrator, Ctrl+K
// or Ctrl+F11 opens the content-check console: the box hides meanwhile, comes back when the
// console is cancelled and closes otherwise. For anyone else those keys do nothing special.

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/views/content_check_console.h"
#include "ui/views/credits_static.h"
#include "ui/views/view_context.h"

class CAboutDlg : public CSkinDialog {
 public:
  CAboutDlg(wxWindow* parent, ViewContext& context, ContentCheckConsole& console);

  CColorButton* OkButton() const { return ok_; }
  CCreditsStatic* Credits() const { return credits_; }
  wxStaticText* VersionLabel() const { return version_; }

 private:
  void OnKey(wxKeyEvent& event);
  void RunConsole();

  ViewContext& context_;
  ContentCheckConsole& console_;
  CSkinBitmap okOut_, okIn_;
  CColorButton* ok_ = nullptr;
  wxStaticBitmap* picture_ = nullptr;
  wxStaticText* version_ = nullptr;
  CCreditsStatic* credits_ = nullptr;
};
