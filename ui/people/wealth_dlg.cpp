/*
 * Shows the wealth message for the user's account beside a picture, with an OK button. All the
 * work is done once in the constructor, from left to right: the picture's width fixes the room for
 * the message, and the message is wrapped and centred in that room.
 */
#include "ui/people/wealth_dlg.h"

#include <algorithm>

#include <wx/dcclient.h>

#include "common/gbk_text.h"
#include "ui/core/dialog_units.h"
#include "ui/people/core/wealth_text.h"
#include "ui/people/people_controls.h"
#include "ui/skin/text_wrap.h"
#include "ui/skin/wx_text.h"
#include "ui/views/dialog_controls.h"

namespace {

constexpr int kPictureLeft = 26;
constexpr int kTop = 50;

}  // namespace

CWealthDlg::CWealthDlg(wxWindow* parent, ViewContext& context)
    : CSkinDialog(parent, context.skin, wxSize(DialogUnitsX(176), DialogUnitsY(92))) {
  SetCaption(GBK(" 我的Vorn财富 "));
  SetCaptionStyle(false, false);
  const SkinContext& skin = context.skin;
  skin.Load(okOut_, "buttons\\OKBtnOut.bmp");
  skin.Load(okIn_, "buttons\\OKBtnIn.bmp");
  const wxSize client = GetClientSize();

  // A missing picture leaves its place empty.
  const wxBitmap wealth = LoadBitmapFile(skin.PicturePath("dialog\\wealth.bmp"));
  picture_ = new wxStaticBitmap(this, wxID_ANY, wealth, wxPoint(kPictureLeft, kTop));
  // Without a picture 48 pixels are assumed, so the text room starts at 26 + 48 + 12 = 86.
  const int pictureRight = kPictureLeft + (wealth.IsOk() ? wealth.GetWidth() : 48);

  // The message centred in the room right of the picture, its lines broken to fit that room.
  const int roomLeft = pictureRight + 12;
  const int roomWidth = client.x - 20 - roomLeft;
  message_ = AddDialogLabel(this, "", wxPoint(roomLeft, kTop), skin.Colors()[kTextColor]);
  wxClientDC dc(message_);
  // The lines have to be measured in the label's own font, or they would break at the wrong
  // places.
  dc.SetFont(message_->GetFont());
  wxString wrapped;
  for (const wxString& line : WrapText(dc, ToWx(WealthMessage(context.app.selfStatus.account)), roomWidth)) {
    wrapped += (wrapped.empty() ? "" : "\n") + line;
  }
  message_->SetLabel(wrapped);
  // The size must follow the new text before the next line centres by it. A label 200 wide in a
  // room of 260 moves 30 to the right; one wider than the room stays at roomLeft.
  message_->SetSize(message_->GetBestSize());
  message_->Move(roomLeft + std::max(0, (roomWidth - message_->GetSize().x) / 2), kTop);

  ok_ = AddDefaultPictureButton(this, wxID_OK, okIn_, okOut_,
                                wxPoint(client.x - okOut_.GetSize().x - 30, client.y - okOut_.GetSize().y - 35));
  CentreOnProgramWindow(*this);
}
