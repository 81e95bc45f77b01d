#pragma once
// CWealthDlg: the small modal dialog " 我的Vorn财富 " that tells the user the points the service
// last reported in the own status (wealth_text.h), beside the skin's wealth picture, with an OK
// button.

#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/views/view_context.h"

class CWealthDlg : public CSkinDialog {
 public:
  CWealthDlg(wxWindow* parent, ViewContext& context);

  wxStaticText* Message() const { return message_; }
  CColorButton* OkButton() const { return ok_; }

 private:
  CSkinBitmap okOut_, okIn_;
  wxStaticText* message_ = nullptr;
  wxStaticBitmap* picture_ = nullptr;
  CColorButton* ok_ = nullptr;
};
