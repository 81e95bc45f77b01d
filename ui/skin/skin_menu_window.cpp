/*
 * Shows one level of a popup menu in the skin's colours. The constructor measures the texts, loads
 * the pictures and has LayoutMenuLevel place the rows; painting, hit testing and highlighting then
 * work from that one layout. The menu's items, layout_.items and pictures_ are read by the same
 * index, so they must stay the same length and order. The window handles no mouse or keys itself:
 * its owner asks ItemAtScreen which row is under a point and calls SetHighlight, which repaints
 * the rows concerned.
 */
#include "ui/skin/skin_menu_window.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/log.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/skin_fonts.h"
#include "ui/skin/wx_text.h"

namespace {

wxColour Colour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

// t runs from 0 (all a) to 1 (all b), and the 0.5 rounds to the nearest value: 100 and 255 at t
// 0.5 give 178.
wxColour Blend(const wxColour& a, const wxColour& b, double t) {
  auto mix = [t](int x, int y) { return static_cast<unsigned char>(x + (y - x) * t + 0.5); };
  return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

// An item picture from the skin folder, its background (the colour of its corner) transparent so
// it sits on the picture column whatever its tone; a missing or unreadable file shows none.
wxBitmap LoadItemPicture(const SkinContext& skin, const std::string& relative) {
  std::string native;
  if (relative.empty() || !platform::NativePath(skin.PicturePath(relative), native)) return wxBitmap();
  // Silences wxWidgets' error messages until the function returns, so a damaged picture brings up
  // no message box.
  const wxLogNull quiet;
  const wxString file = wxString::FromUTF8(native.data(), native.size());
  wxImage image;
  if (!wxFileExists(file) || !image.LoadFile(file, wxBITMAP_TYPE_BMP)) return wxBitmap();
  // Pixels of the corner's colour turn transparent wherever they are, inside the picture too.
  image.SetMaskColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
  return wxBitmap(image);
}

}  // namespace

// The braces fill SkinMenuColors by position, so this order has to follow the order of its
// members.
SkinMenuColors MenuColorsOf(const SkinContext& skin) {
  const SkinColorTable& t = skin.Colors();
  return {t[kMenuItemBkColor], t[kMenuItemBmpBkColor], t[kMenuBorderColor], t[kTextColor]};
}

SkinMenuWindow::SkinMenuWindow(wxWindow* parent, const SkinContext& skin, const PopupMenuModel& menu,
                               const SkinMenuColors& colors)
    : wxPopupWindow(parent, wxBORDER_NONE), menu_(menu), colors_(colors), font_(SkinFont(GBK("宋体"), 12)) {
  // wxAutoBufferedPaintDC in OnPaint needs this style; the whole client area is then painted
  // there.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  std::vector<int> textWidths;
  std::vector<int> acceleratorWidths;
  wxClientDC dc(this);
  dc.SetFont(font_);
  // Separators get entries too, widths of 0 if they have no text and an empty bitmap, so that the
  // lists keep step with the items. The widths are taken in the font OnPaint uses, or the texts
  // would not fit the layout.
  for (const MenuItem& item : menu_.Items()) {
    const MenuItemLabel label = SplitMenuText(item.text);
    textWidths.push_back(label.label.empty() ? 0 : dc.GetTextExtent(ToWx(label.label)).x);
    acceleratorWidths.push_back(label.accelerator.empty() ? 0 : dc.GetTextExtent(ToWx(label.accelerator)).x);
    pictures_.push_back(item.kind == MenuItem::Kind::Separator ? wxBitmap() : LoadItemPicture(skin, item.picture));
  }
  layout_ = LayoutMenuLevel(menu_, textWidths, acceleratorWidths, metrics_);
  SetClientSize(layout_.size.width, layout_.size.height);
  Bind(wxEVT_PAINT, &SkinMenuWindow::OnPaint, this);
}

// Only the row that loses the highlight and the one that gains it are invalidated. An index
// outside the items, such as -1, lights no row.
void SkinMenuWindow::SetHighlight(int index) {
  if (index == highlight_) return;
  const int before = highlight_;
  highlight_ = index;
  for (int i : {before, index}) {
    if (i < 0 || i >= static_cast<int>(layout_.items.size())) continue;
    const PixelRect& r = layout_.items[i];
    RefreshRect(wxRect(r.left, r.top, r.Width(), r.Height()), false);
  }
}

int SkinMenuWindow::ItemAtScreen(const wxPoint& screen) const {
  const wxPoint p = ScreenToClient(screen);
  return MenuItemAt(layout_, {p.x, p.y});
}

// The index must be that of an existing item: at() checks it and throws, where the drawing code
// uses plain [].
wxRect SkinMenuWindow::ItemScreenRect(int index) const {
  const PixelRect& r = layout_.items.at(index);
  return wxRect(ClientToScreen(wxPoint(r.left, r.top)), wxSize(r.Width(), r.Height()));
}

void SkinMenuWindow::OnPaint(wxPaintEvent&) {
  wxAutoBufferedPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(Body()));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetBrush(wxBrush(Column()));
  dc.DrawRectangle(metrics_.border, metrics_.border, metrics_.pictureColumn, size.y - 2 * metrics_.border);
  dc.SetFont(font_);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  for (size_t i = 0; i < layout_.items.size(); ++i) DrawItem(dc, i);
  // The border goes on after the rows so that nothing covers it, and sets its own pen and brush
  // because DrawItem leaves them changed.
  dc.SetPen(wxPen(Colour(colors_.border)));
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, size.x, size.y);
  // The list of places below is built only when it is wanted, which keeps an ordinary paint short.
  if (!ShownPlaces::Wanted()) return;
  std::vector<std::pair<std::string, wxPoint>> items;
  for (size_t i = 0; i < layout_.items.size(); ++i) {
    const MenuItem& item = menu_.Items()[i];
    if (item.kind == MenuItem::Kind::Separator) continue;
    const PixelRect& r = layout_.items[i];
    // The point told is 30 pixels into the row and halfway down it, in client coordinates: a row
    // from 2 to 24 gives y 13.
    items.emplace_back(SplitMenuText(item.text).label, wxPoint(r.left + 30, (r.top + r.bottom) / 2));
  }
  shownItems_.Tell(this, "menu item", items, true);
}

// The skins' menu colours are strong; the menu draws them softened towards white, the picture
// column leaning to the border's hue, so every skin's menu reads calmly.
wxColour SkinMenuWindow::Body() const { return Blend(Colour(colors_.itemBk), *wxWHITE, 0.5); }

// For a channel of 100 in the picture column's colour and 200 in the border's, the first blend
// gives 130 and the second, towards white, 199.
wxColour SkinMenuWindow::Column() const {
  return Blend(Blend(Colour(colors_.itemBmpBk), Colour(colors_.border), 0.3), *wxWHITE, 0.55);
}

// Draws in layers: the highlight plate, then the picture or check mark, then the texts and the
// arrow, each over the one before. Each shape sets the pen it needs, as the earlier steps and rows
// leave theirs behind.
void SkinMenuWindow::DrawItem(wxDC& dc, size_t index) {
  const MenuItem& item = menu_.Items()[index];
  const PixelRect& row = layout_.items[index];
  const wxColour border = Colour(colors_.border);
  const int textLeft = row.left + metrics_.pictureColumn + metrics_.textGap;
  if (item.kind == MenuItem::Kind::Separator) {
    const int y = row.top + row.Height() / 2;
    dc.SetPen(wxPen(Blend(border, *wxWHITE, 0.45)));
    // The line begins near the text's left edge, so the picture column runs on unbroken beside it.
    dc.DrawLine(textLeft - 2, y, row.right - 4, y);
    return;
  }
  const bool lit = static_cast<int>(index) == highlight_;
  if (lit) {
    // A framed light plate across the whole row, the picture column included.
    dc.SetPen(wxPen(border));
    // A disabled item under the highlight still gets a plate, only paler: 0.9 of the way to white
    // instead of 0.72.
    dc.SetBrush(wxBrush(Blend(border, *wxWHITE, item.disabled ? 0.9 : 0.72)));
    dc.DrawRoundedRectangle(row.left + 1, row.top + 1, row.Width() - 2, row.Height() - 2, 2);
  }
  // The picture, or a check mark where there is none; a checked item with a picture gets a frame.
  const int pictureLeft = row.left + (metrics_.pictureColumn - 16) / 2;
  // The picture is taken to be 16 by 16 and is centred as such; the check frame of 20 reaches 2
  // pixels beyond it on each side.
  const int pictureTop = row.top + (row.Height() - 16) / 2;
  const wxColour ink = item.disabled ? wxColour(150, 150, 150) : Colour(colors_.text);
  const wxBitmap& picture = pictures_[index];
  if (picture.IsOk()) {
    if (item.checked) {
      dc.SetPen(wxPen(border));
      dc.SetBrush(wxBrush(Blend(border, *wxWHITE, 0.6)));
      dc.DrawRectangle(pictureLeft - 2, pictureTop - 2, 20, 20);
    }
    // The last argument makes the mask count; without it the corner colour made transparent in
    // LoadItemPicture would show as a block.
    dc.DrawBitmap(item.disabled ? picture.ConvertToDisabled() : picture, pictureLeft, pictureTop, true);
  } else if (item.checked) {
    const wxPoint mark[] = {
        {pictureLeft + 3, pictureTop + 8}, {pictureLeft + 6, pictureTop + 11}, {pictureLeft + 12, pictureTop + 4}};
    dc.SetPen(wxPen(ink, 2));
    dc.DrawLines(3, mark);
  }
  const MenuItemLabel label = SplitMenuText(item.text);
  dc.SetTextForeground(ink);
  const wxString text = ToWx(label.label);
  // An empty label is measured as "M", so that textTop still centres an accelerator that stands
  // alone.
  const wxSize extent = dc.GetTextExtent(text.empty() ? wxString("M") : text);
  const int textTop = row.top + (row.Height() - extent.y) / 2;
  dc.DrawText(text, textLeft, textTop);
  // The underline starts where the text before the key ends: in "Save As" with keyIndex 5 it is as
  // far in as "Save " is wide, and as long as "A". The index is used as a byte position and one
  // byte is taken, so the key has to be a single-byte character.
  if (label.keyIndex != std::string::npos) {
    const int from = dc.GetTextExtent(ToWx(label.label.substr(0, label.keyIndex))).x;
    const int width = dc.GetTextExtent(ToWx(label.label.substr(label.keyIndex, 1))).x;
    dc.SetPen(wxPen(ink));
    dc.DrawLine(textLeft + from, textTop + extent.y - 1, textLeft + from + width, textTop + extent.y - 1);
  }
  if (!label.accelerator.empty()) {
    const wxString accelerator = ToWx(label.accelerator);
    // The arrow column stays free in rows without a submenu too, so accelerators end at the same
    // distance from the right edge.
    dc.DrawText(accelerator, row.right - metrics_.arrowColumn - dc.GetTextExtent(accelerator).x, textTop);
  }
  if (item.kind == MenuItem::Kind::Submenu) {
    // The arrow is 4 pixels wide and 8 high, its tip 7 pixels from the row's right edge.
    const int x = row.right - 11;
    const int y = row.top + row.Height() / 2;
    const wxPoint arrow[] = {{x, y - 4}, {x + 4, y}, {x, y + 4}};
    dc.SetPen(wxPen(ink));
    dc.SetBrush(wxBrush(ink));
    dc.DrawPolygon(3, arrow);
  }
}
