#pragma once
// CNumberFieldDlg: what the small modal dialogs that ask for one number share: the OK and Cancel
// picture buttons, 50 pixels above the client area's bottom (Cancel a given distance from the
// right edge, OK 10 pixels left of it), a field row 22 pixels high that starts at "0", and OK:
// the field's text goes to Accept (a text GBK cannot write as "?"); when Accept refuses it, its
// message comes up in a box and the dialog stays open with the text selected for another try.
// Cancel does nothing but close. A dialog lays out its row (AddField among its labels) and then
// adds the buttons (AddOkCancel), in that order of the keyboard.

#include <string>

#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"
#include "ui/views/view_context.h"

class CNumberFieldDlg : public CSkinDialog {
 public:
  CSkinEdit* Field() const { return field_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 protected:
  static constexpr int kRowHeight = 22;

  // caption: GBK.
  CNumberFieldDlg(wxWindow* parent, ViewContext& context, const wxSize& size, const std::string& caption);

  // The field with its top-left corner at `at`, `width` wide, taking at most maxLength characters.
  CSkinEdit* AddField(const wxPoint& at, int width, unsigned long maxLength);
  // The buttons, Cancel's right edge cancelRight pixels from the client area's; then centred on
  // the screen.
  void AddOkCancel(int cancelRight);

  // Acts on the text typed (GBK) and answers true, or answers false with what the box tells.
  virtual bool Accept(const std::string& text, std::string& refusal) = 0;

  ViewContext& context_;

 private:
  void OnOk();

  CSkinBitmap cancelOut_, cancelIn_, okOut_, okIn_;
  CSkinEdit* field_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
