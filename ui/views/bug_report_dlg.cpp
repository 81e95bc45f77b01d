/*
 * Builds a skinned dialog holding a label, a multi-line text field and two picture buttons, all
 * placed once in the constructor. The pictures are loaded first because the button positions are
 * worked out from their sizes. The label and the field are placed in dialog units turned into
 * pixels, the buttons by fixed pixel distances from the client area's edges.
 */
#include "ui/views/bug_report_dlg.h"

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/skin/wx_colour.h"
#include "ui/views/dialog_controls.h"

CBugReportDlg::CBugReportDlg(wxWindow* parent, ViewContext& context)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(241), DialogUnitsY(181))), skin_(context.skin) {
  SetCaption(GBK(" bug汇报 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context.skin;
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(commitOut_, "buttons\\commitBtnOut.bmp");
  skin.Load(commitIn_, "buttons\\commitBtnIn.bmp");

  AddDialogLabel(this, GBK("    您发现了 OrvikVorn 的bug，或者对OrvikVorn有什么建议吗？"),
                 wxPoint(DialogUnitsX(15), DialogUnitsY(30)), skin.Colors()[kTextColor]);
  const PixelRect box = DialogUnitRect(15, 48, 213, 96);
  text_ = new CSkinEdit(this, wxID_ANY, skin, wxString(), wxPoint(box.left, box.top), wxSize(box.Width(), box.Height()),
                        wxTE_MULTILINE);

  // Both buttons are placed from the right edge: cancel ends 25 pixels inside it, and commit ends
  // 10 pixels left of cancel (35 - 25), whatever the picture widths are.
  const wxSize client = GetClientSize();
  const wxSize cancel = cancelOut_.GetSize();
  const wxSize commit = commitOut_.GetSize();
  commit_ = AddPictureButton(this, wxID_OK, commitIn_, commitOut_,
                             wxPoint(client.x - cancel.x - commit.x - 35, client.y - commit.y - 30));
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_,
                             wxPoint(client.x - cancel.x - 25, client.y - cancel.y - 30));
  text_->GetTextCtrl()->SetFocus();
  CentreOnProgramWindow(*this);
}

void CBugReportDlg::DrawInside(wxDC& dc, const wxRect& client) {
  CSkinDialog::DrawInside(dc, client);
  // The edit field draws only its left and top margins; the large box gets a whole frame.
  if (!text_) return;
  dc.SetPen(wxPen(ToWxColour(skin_.Colors()[kComboBoxBorderColor])));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  // The frame lies one pixel outside the field, on the dialog's own surface, where the child
  // window does not cover it.
  dc.DrawRectangle(text_->GetRect().Inflate(1));
}
