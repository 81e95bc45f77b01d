/*
 * Builds the common part of the name dialogs in two steps: the constructor loads the button
 * pictures, then PlaceNameField makes the field and the buttons that use them. OnOk checks the
 * typed text, stores it in name_ and ends the modal run.
 */
#include "ui/people/group_name_dlg.h"

#include <utility>

#include "ui/people/friend_controls.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

CGroupNameDlg::CGroupNameDlg(wxWindow* parent, const PeopleContext& view, wxSize size, const std::string& caption)
    : CSkinDialog(parent, view.skin, size), view_(view) {
  SetCaption(caption);
  SetCaptionStyle(false, false);
  const SkinContext& skin = view_.skin;
  skin.Load(okOut_, "buttons\\okBtnOut.bmp");
  skin.Load(okIn_, "buttons\\okBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
}

void CGroupNameDlg::PlaceNameField(const std::string& initial, int top, bool emptyAllowed) {
  name_ = initial;
  emptyAllowed_ = emptyAllowed;
  const wxSize client = GetClientSize();
  field_ = new CSkinEdit(this, wxID_ANY, view_.skin, ToWx(initial), wxPoint(20, top),
                         wxSize(client.x - 40, kPeopleFieldHeight), wxTE_DONTWRAP);
  PlaceOkCancelButtons(this, okIn_, okOut_, cancelIn_, cancelOut_, ok_, cancel_);
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  field_->GetTextCtrl()->SetFocus();
  // A name already there is selected, so that typing replaces it.
  if (!initial.empty()) field_->GetTextCtrl()->SelectAll();
  CentreOnProgramWindow(*this);
}

void CGroupNameDlg::OnOk() {
  if (!emptyAllowed_ && field_->GetValue().empty()) {
    field_->GetTextCtrl()->SetFocus();
    return;
  }
  // Read into a local first: after a refusal name_ still holds the earlier value.
  std::string name;
  if (!TypedGroupName(view_.boxes, field_, name)) return;
  name_ = std::move(name);
  EndModal(wxID_OK);
}
