/*
 * Shows a picture of the user's choice above centred lines of the user's own data, with a button
 * between them that chooses another picture. Almost everything vertical hangs on TextTop, which is
 * worked out afresh from status_, the font and the client height, so a change of one of these has
 * to be followed by PlaceButton and a repaint. A picture goes from ShowPicture into picture_, and
 * PictureRect fits it into the room for OnPaint.
 */
#include "ui/people/personal_page.h"

#include <algorithm>
#include <string>

#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "ui/people/core/wealth_text.h"
#include "ui/people/myvorn_page.h"
#include "ui/people/people_controls.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

constexpr int kPictureMargin = 5;
constexpr int kButtonLeft = 20;
constexpr int kButtonRoom = 40;  // the picture button's row above the text
constexpr int kTextBottomMargin = 8;

// The decoders of the picture kinds the page offers (BMP is always there).
void AddPictureDecoders() {
  // wxImage owns the handlers it is given and keeps them for the whole program. This runs for each
  // picture shown, so the look-up first keeps a second handler of the same kind out of the list.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxImage::AddHandler(new wxGIFHandler);
}

}  // namespace

CPersonalPage::CPersonalPage(wxWindow* parent, ViewContext& context)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), context_(context) {
  // wxAutoBufferedPaintDC in OnPaint needs this style; OnPaint then has to fill the whole
  // background itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  button_ = new CColorButton(this, wxID_ANY);
  button_->SetButtonCursor(wxCURSOR_HAND);
  ApplyLook();
  // The picture the user chose last time; a file that is gone shows nothing.
  if (!context_.app.settings.options.myPhoto.empty()) ShowPicture(context_.app.settings.options.myPhoto);

  Bind(wxEVT_PAINT, &CPersonalPage::OnPaint, this);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    PlaceButton();
    Refresh(false);
    event.Skip();
  });
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    if (event.IsShown()) RefreshStatus();
    event.Skip();
  });
  button_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChoosePicture(); });
}

void CPersonalPage::ApplyLook() {
  const SkinColorTable& colors = context_.skin.Colors();
  // The font comes before PlaceButton below, because TextTop measures the lines with
  // GetCharHeight.
  SetFont(SkinFont(GBK("宋体"), 13));
  button_->SetColor(0, colors[kBkColor], false);
  button_->OffsetColor(0, 30, false);
  for (int state : {1, 3, 5}) button_->SetColor(state, colors[kTextColor], false);
  button_->SetBackgroundColor(colors[kPersonalPageBkColor]);
  // One picture for both looks, as the page's button has.
  context_.skin.Load(buttonPicture_, "pic\\chgPicBtnOut.bmp");
  button_->SetBitmaps(buttonPicture_, 0, buttonPicture_, 0);
  button_->SetSize(buttonPicture_.GetSize());
  PlaceButton();
  Refresh(false);
}

void CPersonalPage::ReloadSkin() { ApplyLook(); }

int CPersonalPage::TextTop() const {
  const int height = GetClientSize().y;
  // The lower half, or higher up when the lines need more room than that (never above the
  // button's own room).
  const int lines = static_cast<int>(std::count(status_.begin(), status_.end(), '\n')) + 1;
  // With 8 lines of 16 pixels, needed is 8 * 16 + 8 = 136. A page 400 high starts the text at
  // half, 200 (264 would also do); one 200 high starts it at 200 - 136 = 64; one 150 high would
  // give 14 and is held at 5 + 40 = 45. Without a text the result is half the height, but at least
  // 45.
  const int needed = status_.empty() ? 0 : lines * GetCharHeight() + kTextBottomMargin;
  return std::max(kPictureMargin + kButtonRoom, std::min(height / 2, height - needed));
}

// TextTop is never below 45, so the button's top stays at 5 or more.
void CPersonalPage::PlaceButton() { button_->Move(kButtonLeft, TextTop() - kButtonRoom); }

void CPersonalPage::RefreshStatus() {
  if (!context_.app.loggedIn) return;
  status_ = PersonalStatusText(context_.app.selfStatus, HeartbeatServerOf(context_.app.programDir));
  // The new text can have another number of lines, which moves TextTop and the button with it.
  PlaceButton();
  Refresh(false);
}

// The file is read into a local image first, so picture_ and picturePath_ change together or not
// at all. The native form of the path serves only to open the file; picturePath_ keeps the path as
// it was given.
bool CPersonalPage::ShowPicture(const std::string& path) {
  std::string native;
  if (!platform::NativePath(path, native)) return false;
  AddPictureDecoders();
  wxImage image;
  {
    // wxWidgets would report an unreadable picture in a log message of its own; it is silenced
    // until the end of this block, as the caller decides what to tell the user.
    const wxLogNull quiet;
    if (!wxFileExists(wxString::FromUTF8(native)) || !image.LoadFile(wxString::FromUTF8(native))) return false;
  }
  picture_ = image;
  picturePath_ = path;
  Refresh(false);
  return true;
}

wxRect CPersonalPage::PictureRect() const {
  // The height is tested too, since the ratio below divides by it.
  if (!picture_.IsOk() || picture_.GetHeight() == 0) return {};
  const wxSize size = GetClientSize();
  const double ratio = static_cast<double>(picture_.GetWidth()) / picture_.GetHeight();
  int width = std::min(picture_.GetWidth(), size.x - 2 * kPictureMargin);
  // A picture is only ever made smaller, since its own size is one of the limits. With room for
  // 190 x 150, a 400 x 200 picture (ratio 2) starts as 190 x 150 and ends as 190 x 95; a 100 x 400
  // one (ratio 0.25) starts as 100 x 150 and ends as 37 x 150. When TextTop is at its least, 45,
  // the height is at most -5 and no picture is drawn.
  int height = std::min(picture_.GetHeight(), TextTop() - kButtonRoom - 2 * kPictureMargin);
  if (width <= 0 || height <= 0) return {};
  // Keep the proportions within both limits.
  if (static_cast<double>(width) / height >= ratio) {
    width = std::max(1, static_cast<int>(height * ratio));
  } else {
    height = std::max(1, static_cast<int>(width / ratio));
  }
  return {kPictureMargin, kPictureMargin, width, height};
}

void CPersonalPage::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const SkinColorTable& colors = context_.skin.Colors();
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(ToWxColour(colors[kPersonalPageBkColor])));
  dc.Clear();
  if (const wxRect place = PictureRect(); !place.IsEmpty()) {
    // Scale returns a new image and leaves picture_ at full size, so growing the page again loses
    // no detail.
    dc.DrawBitmap(wxBitmap(picture_.Scale(place.width, place.height, wxIMAGE_QUALITY_HIGH)), place.x, place.y);
  }
  // The own data, each line centred in the lower half (at most 180 pixels wide).
  const int width = std::min(std::max(size.x, 120), 180);
  dc.SetFont(GetFont());
  dc.SetTextForeground(ToWxColour(colors[kTextColor]));
  int y = TextTop();
  // Empty lines are kept as tokens, so the rows drawn agree with the line breaks that TextTop
  // counts.
  wxStringTokenizer lines(ToWx(status_), "\n", wxTOKEN_RET_EMPTY_ALL);
  while (lines.HasMoreTokens()) {
    const wxString line = lines.GetNextToken();
    // An empty line is measured as "M" so that it still moves y down by a row.
    const wxSize extent = dc.GetTextExtent(line.empty() ? wxString("M") : line);
    if (!line.empty()) dc.DrawText(line, std::max(0, (width - extent.x) / 2), y);
    y += extent.y;
  }
}

void CPersonalPage::OnChoosePicture() {
  wxFileDialog dialog(this, wxString(), wxString(), wxString(),
                      "picture files(*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg;*.jpeg", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() != wxID_OK) return;
  std::string path;
  // A path that cannot be written in GBK ends in the same box as a file that cannot be read.
  if (!platform::Utf8ToGbk(dialog.GetPath().utf8_string(), path) || !ShowPicture(path)) {
    context_.boxes.ShowPlainBox(GBK("提示"), GBK("无法加载图片，请检查路径是否正确"));
    return;
  }
  // Stored only after the picture has loaded, so a failed choice leaves the earlier setting; the
  // constructor passes this path to ShowPicture next time.
  context_.app.settings.options.myPhoto = path;
}

FriendsPage* PeopleLeftPages::MakeFriendsPage(wxWindow* parent, ViewContext& context) {
  return new CMyvornPage(parent, context, link_, dialogs_);
}
