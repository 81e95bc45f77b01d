#pragma once
// CBugReportDlg: the spare dialog " bug汇报 " in which a user could describe a fault or a wish: a
// line of explanation, a text box and the commit and cancel buttons. Nothing opens it yet, and
// what is typed is neither sent nor stored.

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/view_context.h"

class CBugReportDlg : public CSkinDialog {
 public:
  CBugReportDlg(wxWindow* parent, ViewContext& context);

  CSkinEdit* TextBox() const { return text_; }
  CColorButton* CommitButton() const { return commit_; }
  CColorButton* CancelButton() const { return cancel_; }

 protected:
  void DrawInside(wxDC& dc, const wxRect& client) override;

 private:
  SkinContext skin_;
  CSkinBitmap cancelOut_, cancelIn_, commitOut_, commitIn_;
  CSkinEdit* text_ = nullptr;
  CColorButton* commit_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
