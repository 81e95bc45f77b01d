#pragma once
// CGroupNameDlg: what the dialogs that ask for a friend group's name share: the skinned dialog
// with its caption, one name field, OK and Cancel. OK takes the typed name (a name the friend file
// cannot hold is refused with a box, and the dialog stays open) and ends the dialog; the dialogs
// built on it put their labels above the field and say whether an empty name may be taken.

#include <string>

#include "ui/people/people_context.h"
#include "ui/skin/color_button.h"
#include "ui/skin/skin_dialog.h"
#include "ui/skin/skin_edit.h"

class CGroupNameDlg : public CSkinDialog {
 public:
  CSkinEdit* NameField() const { return field_; }
  CColorButton* OkButton() const { return ok_; }
  CColorButton* CancelButton() const { return cancel_; }

 protected:
  CGroupNameDlg(wxWindow* parent, const PeopleContext& view, wxSize size, const std::string& caption);

  // The field at `top` holding `initial` (GBK), the buttons, the focus in the field and the dialog
  // over the program's window; called once the labels are in place. An empty field keeps OK from
  // ending the dialog unless emptyAllowed.
  void PlaceNameField(const std::string& initial, int top, bool emptyAllowed);
  // The name taken by OK (GBK); `initial` until then.
  const std::string& TakenName() const { return name_; }

  PeopleContext view_;

 private:
  void OnOk();

  std::string name_;
  bool emptyAllowed_ = true;
  CSkinBitmap okOut_, okIn_, cancelOut_, cancelIn_;
  CSkinEdit* field_ = nullptr;
  CColorButton* ok_ = nullptr;
  CColorButton* cancel_ = nullptr;
};
