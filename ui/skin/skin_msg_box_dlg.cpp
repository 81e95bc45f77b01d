/*
 * Shows a modal message in the skin and turns the way it ended into a number for the caller. The
 * constructor only loads pictures and creates the buttons; caption, text and button set are given
 * afterwards. The init-dialog event then runs OnInit, which measures the message, sizes and places
 * the window, adds the link and dresses the buttons. The layout_ computed there is what the
 * drawing code reads on each paint, so measuring and drawing have to agree on font and wrap width.
 */
#include "ui/skin/skin_msg_box_dlg.h"

#include <list>
#include <random>
#include <utility>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/display.h>

#include "common/gbk_text.h"
#include "common/log.h"
#include "ui/skin/core/message_box_layout.h"
#include "ui/core/web_helpers.h"
#include "ui/skin/color_button.h"
#include "ui/skin/draw_bitmap.h"
#include "ui/skin/link_static.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/text_wrap.h"
#include "ui/skin/wx_text.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

wxRect ToWxRect(const PixelRect& r) { return wxRect(r.left, r.top, r.Width(), r.Height()); }

PixelRect ToPixelRect(const wxRect& r) { return PixelRect::FromSize(r.x, r.y, r.width, r.height); }

}  // namespace

CSkinMsgBoxDlg::CSkinMsgBoxDlg(wxWindow* parent, const SkinContext& skin, const RemoteUISettings& settings)
    : CSkinDialog(parent, skin, wxSize(kMessageBoxWidth, kMessageBoxHeight)),
      settings_(settings),
      messageFont_(SkinFont(GBK("宋体"), 13)) {
  // Both picture pairs are loaded here because the button set is not known until SetType is
  // called.
  skin.Load(okOut_, "buttons\\okBtnOut.bmp");
  skin.Load(okIn_, "buttons\\okBtnIn.bmp");
  skin.Load(cancelOut_, "buttons\\cancelBtnOut.bmp");
  skin.Load(cancelIn_, "buttons\\cancelBtnIn.bmp");
  skin.Load(yesOut_, "buttons\\yesBtnOut.bmp");
  skin.Load(yesIn_, "buttons\\yesBtnIn.bmp");
  skin.Load(noOut_, "buttons\\noBtnOut.bmp");
  skin.Load(noIn_, "buttons\\noBtnIn.bmp");
  skin.Load(strip_, "dialog\\msgFlash.bmp");
  SetCaptionStyle(false, false);
  ok_ = new CColorButton(this, wxID_OK, wxString(), wxDefaultPosition, wxDefaultSize, CSkinButton::Type::DefaultPush);
  cancel_ = new CColorButton(this, wxID_CANCEL);
  // Yes and No reuse these two buttons and ids, so Yes also ends with wxID_OK and No with
  // wxID_CANCEL.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(wxID_OK); }, wxID_OK);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(wxID_CANCEL); }, wxID_CANCEL);
  // Layout waits for this event because the text and the button set arrive after construction.
  Bind(wxEVT_INIT_DIALOG, &CSkinMsgBoxDlg::OnInit, this);
}

// Once the box is laid out, new text only repaints the message area. The height is not measured
// again, so lines beyond the area are clipped in DrawInside.
void CSkinMsgBoxDlg::SetText(std::string gbk) {
  text_ = std::move(gbk);
  if (initialised_) RefreshRect(MessageRect());
}

// The set is read in OnInit, so it has to be chosen before the box is shown.
void CSkinMsgBoxDlg::SetType(int set) { set_ = NormalizeButtonSet(set); }

void CSkinMsgBoxDlg::SetTextFont(const wxFont& font) {
  if (!initialised_) return;
  messageFont_ = font;
  RefreshRect(MessageRect());
}

wxRect CSkinMsgBoxDlg::MessageRect() const { return ToWxRect(layout_.message); }

// Multiplies the number of wrapped lines by the font's character height: 3 lines at 16 pixels give
// 48. The const_cast is there because wxClientDC takes a non-const window.
int CSkinMsgBoxDlg::MessageHeight() const {
  wxClientDC dc(const_cast<CSkinMsgBoxDlg*>(this));
  dc.SetFont(messageFont_);
  return static_cast<int>(WrapText(dc, ToWx(text_), kMessageTextWidth).size()) * dc.GetCharHeight();
}

// The window the box belongs to: its parent's, or the program's main window while that is shown.
wxWindow* CSkinMsgBoxDlg::Owner() const {
  wxWindow* owner = GetParent() ? wxGetTopLevelParent(GetParent()) : wxApp::GetMainTopWindow();
  auto* top = dynamic_cast<wxTopLevelWindow*>(owner);
  // A hidden or minimised window gives no useful place to centre on, and the box must not be
  // centred on itself; null makes OnInit use the screen.
  if (!top || top == this || !top->IsShownOnScreen() || top->IsIconized()) return nullptr;
  return top;
}

void CSkinMsgBoxDlg::OnInit(wxInitDialogEvent& event) {
  event.Skip();
  // A second init event must not create another link or lay the box out again.
  if (initialised_) return;
  initialised_ = true;
  // Has to precede MessageHeight, which measures with messageFont_; bold text may wrap into more
  // lines.
  messageFont_ = SkinFont(GBK("宋体"), 13, wxFONTWEIGHT_BOLD);
  // As tall as the message needs, centred on the main window (or the screen), on the screen.
  wxWindow* owner = Owner();
  // Without an owner, or with one that lies on no display, the first display (index 0) is used.
  const int display = owner ? wxDisplay::GetFromWindow(owner) : wxNOT_FOUND;
  const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  layout_ = LayOutMessageBox(MessageHeight(), screen.height);
  // An empty rectangle stands for having no owner.
  const PixelPoint at =
      PlaceMessageBox(layout_.box, owner ? ToPixelRect(owner->GetScreenRect()) : PixelRect{}, ToPixelRect(screen));
  SetSize(at.x, at.y, layout_.box.width, layout_.box.height);
  // Read after SetSize, since the buttons are placed within the final client area.
  const wxSize client = GetClientSize();

  // The link under the strip: one text advertisement, or the welcome line.
  std::list<std::string> ads;
  ParseTextAds(settings_, ads);
  // The random number lets the choice among several advertisements differ from box to box.
  const MessageBoxLink chosen = ChooseMessageBoxLink(ads, std::random_device{}(), settings_.GetWebRoots().webRoot1);
  const wxRect linkRect = ToWxRect(layout_.link);
  link_ = new CLinkStatic(this, wxID_ANY, chosen.text, linkRect.GetPosition(), linkRect.GetSize());
  link_->SetUrl(chosen.url);
  link_->SetTooltipText(GBK("请点击链接"));
  link_->SetFont(SkinFont(GBK("宋体"), 12, wxFONTWEIGHT_NORMAL, true));
  link_->Lower();  // the buttons stay above it

  const MessageBoxButtonNames names = ButtonNamesForSet(set_);
  // Sets 0 and 1 share the OK and Cancel pictures; just set 2 switches to Yes and No.
  const bool yesNo = set_ == 2;
  const CSkinBitmap& okIn = yesNo ? yesIn_ : okIn_;
  const CSkinBitmap& okOut = yesNo ? yesOut_ : okOut_;
  const CSkinBitmap& cancelIn = yesNo ? noIn_ : cancelIn_;
  const CSkinBitmap& cancelOut = yesNo ? noOut_ : cancelOut_;
  ok_->SetBitmaps(okIn, 0, okOut, 0);
  ok_->SetButtonCursor(wxCURSOR_HAND);
  // Each button takes the size of its resting picture, the same size that is passed to the
  // placement below.
  ok_->SetSize(okOut.GetSize());
  cancel_->SetBitmaps(cancelIn, 0, cancelOut, 0);
  cancel_->SetButtonCursor(wxCURSOR_HAND);
  cancel_->SetSize(cancelOut.GetSize());
  const MessageBoxButtonPlaces places =
      PlaceMessageBoxButtons(set_, {client.x, client.y}, {okOut.GetSize().x, okOut.GetSize().y},
                             {cancelOut.GetSize().x, cancelOut.GetSize().y});
  ok_->Move(places.ok.x, places.ok.y);
  cancel_->Move(places.cancel.x, places.cancel.y);
  // The second button is dressed and moved for every set, then hidden when the set has no name for
  // it, as with OK alone.
  cancel_->Show(names.cancel != nullptr);
  ok_->SetFocus();
}

// The base class paints first so that the strip and the message land on top of its background. An
// empty message still gets the strip.
void CSkinMsgBoxDlg::DrawInside(wxDC& dc, const wxRect& client) {
  CSkinDialog::DrawInside(dc, client);
  DrawBitmap(strip_, dc, {layout_.strip.x, layout_.strip.y});
  if (text_.empty()) return;
  const wxRect area = MessageRect();
  dc.SetFont(messageFont_);
  dc.SetTextForeground(Colour(Skin().Colors()[kTextColor]));
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  // Keeps a message taller than its area from running over the strip and the buttons.
  dc.SetClippingRegion(area);
  const int lineHeight = dc.GetCharHeight();
  int y = area.y;
  // Wraps again on each paint and steps down one line height at a time: from y 40 with 16-pixel
  // lines, the rows start at 40, 56 and 72.
  for (const wxString& line : WrapText(dc, ToWx(text_), area.width)) {
    dc.DrawText(line, area.x, y);
    y += lineHeight;
  }
  // The DC belongs to the caller, so the clip must not outlive this method.
  dc.DestroyClippingRegion();
}

// The null parent makes Owner fall back to the program's main window. The setters run before
// ShowModal because OnInit reads their values during it; the call returns once a handler has ended
// the dialog.
int ShowSkinMessageBox(const SkinContext& skin, const RemoteUISettings& settings, const std::string& caption,
                       const std::string& text, int set) {
  LogDebug("Vorn: message box %s: %s\n", caption.c_str(), text.c_str());
  CSkinMsgBoxDlg box(nullptr, skin, settings);
  box.SetCaption(caption);
  box.SetText(text);
  box.SetType(set);
  return MessageBoxAnswer(box.ShowModal() == wxID_OK);
}
