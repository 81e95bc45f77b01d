/*
 * Builds the parts that the one-number dialogs share and runs their OK button. The constructor
 * loads the pictures first because AddOkCancel measures them to place the buttons. AddField must
 * have run before OK can be pressed, since OnOk reads field_ without a test.
 */
#include "ui/views/number_field_dlg.h"

#include "common/gbk_text.h"
#include "ui/views/dialog_controls.h"

CNumberFieldDlg::CNumberFieldDlg(wxWindow* parent, ViewContext& context, const wxSize& size, const std::string& caption)
    : CSkinDialog(parent, context.skin, size), context_(context) {
  SetCaption(caption);
  SetCaptionStyle(false, false);
  const SkinContext& skin = context_.skin;
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");
}

CSkinEdit* CNumberFieldDlg::AddField(const wxPoint& at, int width, unsigned long maxLength) {
  field_ = new CSkinEdit(this, wxID_ANY, context_.skin, "0", at, wxSize(width, kRowHeight), wxTE_DONTWRAP);
  field_->GetTextCtrl()->SetMaxLength(maxLength);
  return field_;
}

void CNumberFieldDlg::AddOkCancel(int cancelRight) {
  const wxSize client = GetClientSize();
  const int top = client.y - 50;
  // Positions count back from the right: with a client 300 wide, cancelRight 20 and pictures 60
  // wide, Cancel starts at 220 and OK at 150.
  const int cancelLeft = client.x - cancelRight - cancelOut_.GetSize().x;
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_, wxPoint(cancelLeft, top));
  ok_ = AddPictureButton(this, wxID_OK, okIn_, okOut_, wxPoint(cancelLeft - 10 - okOut_.GetSize().x, top));
  // The handler does not skip the event, so a refused text leaves the dialog open.
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  CentreOnProgramWindow(*this);
}

void CNumberFieldDlg::OnOk() {
  std::string text;
  if (!FieldText(field_, text)) text = "?";
  std::string refusal;
  if (!Accept(text, refusal)) {
    context_.boxes.ShowPlainBox(GBK("提示"), refusal);
    field_->GetTextCtrl()->SetFocus();
    field_->GetTextCtrl()->SelectAll();
    return;
  }
  EndModal(wxID_OK);
}
