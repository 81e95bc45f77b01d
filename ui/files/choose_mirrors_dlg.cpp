/*
 * Lays out the mirror-count dialog from a model built for the source count, and turns the choice
 * back into a number. The constructor works from the top down: the wrapped message, the choice row
 * below it, then the buttons measured from the bottom edge, so each step needs the positions fixed
 * before it. OnOk stores the number before it ends the modal loop, and ChooseMirrorCount reads it
 * after ShowModal returns.
 */
#include "ui/files/choose_mirrors_dlg.h"

#include <algorithm>

#include <wx/dcclient.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/skin/text_wrap.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

constexpr int kMargin = 24;

}  // namespace

CChooseMirrorsDlg::CChooseMirrorsDlg(wxWindow* parent, const SkinContext& skin, size_t sourceCount)
    : CSkinDialog(parent, skin, wxSize(DialogUnitsX(204), DialogUnitsY(124))),
      model_(MakeChooseMirrorsModel(sourceCount)) {
  SetCaption(model_.caption);
  SetCaptionStyle(false, false);
  skin.Load(okOut_, "buttons\\okBtnOut.bmp");
  skin.Load(okIn_, "buttons\\okBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");

  wxSize client = GetClientSize();
  const COLORREF text = skin.Colors()[kTextColor];
  // The label is made with the unbroken text first, because the wrapping below measures with the
  // label's own font.
  wxStaticText* message = AddDialogLabel(this, model_.message, wxPoint(kMargin, TopBandHeight() + 14), text);
  // The message is Chinese without blanks: broken between its characters to the dialog's width.
  wxClientDC dc(message);
  dc.SetFont(message->GetFont());
  wxString wrapped;
  for (const wxString& line : WrapText(dc, ToWx(model_.message), client.x - 2 * kMargin))
    wrapped += (wrapped.empty() ? "" : "\n") + line;
  message->SetLabel(wrapped);
  // The label must have its wrapped height before rowTop is read from its bottom edge, or the
  // choice row would lie over the lower lines.
  message->SetSize(message->GetBestSize());

  constexpr int kRowHeight = 22;
  const int rowTop = message->GetRect().GetBottom() + 14;
  wxStaticText* label = AddRowLabel(this, GBK("请选择："), kMargin, rowTop, kRowHeight, text);
  combo_ = new CVornComboBox(this, wxID_ANY, skin, wxPoint(label->GetRect().GetRight() + 8, rowTop),
                             wxSize(90, kRowHeight), wxCB_READONLY);
  for (const std::string& item : model_.items) combo_->Append(ToWx(item));
  combo_->SetSelection(model_.selected);
  // Room under the choice for the buttons, should the message need more lines than usual.
  const int needed = combo_->GetRect().GetBottom() + 14 + std::max(okOut_.GetSize().y, cancelOut_.GetSize().y) + 35;
  // The client size is read again after growing, since both buttons are placed from it.
  if (client.y < needed) {
    SetClientSize(client.x, needed);
    client = GetClientSize();
  }

  // Cancel 30 pixels from the right and 35 from the bottom, OK 10 pixels left of it.
  const int cancelLeft = client.x - cancelOut_.GetSize().x - 30;
  cancel_ = AddPictureButton(this, wxID_CANCEL, cancelIn_, cancelOut_,
                             wxPoint(cancelLeft, client.y - cancelOut_.GetSize().y - 35));
  ok_ = AddPictureButton(
      this, wxID_OK, okIn_, okOut_,
      wxPoint(client.x - cancelOut_.GetSize().x - okOut_.GetSize().x - 40, client.y - okOut_.GetSize().y - 35));
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); });
  SetDefaultItem(ok_);
  CentreOnProgramWindow(*this);
}

void CChooseMirrorsDlg::OnOk() {
  std::string item;
  const int selected = combo_->GetSelection();
  // Without a selection the item stays empty, which counts as 0, and ChooseMirrorCount then
  // returns no number although OK was pressed.
  if (selected >= 0 && selected < static_cast<int>(model_.items.size()))
    item = model_.items[static_cast<size_t>(selected)];
  chosen_ = ChosenMirrorCount(item);
  EndModal(wxID_OK);
}

std::optional<int32_t> DialogMirrorChooser::ChooseMirrorCount(size_t count) {
  // The parent is asked for at each call, so the dialog opens over the window that stands then.
  CChooseMirrorsDlg dialog(parent_ ? parent_() : nullptr, skin_, count);
  if (dialog.ShowModal() != wxID_OK || dialog.Chosen() <= 0) return std::nullopt;
  return dialog.Chosen();
}
