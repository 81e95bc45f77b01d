/*
 * Paints the rows of a list onto a DC: DrawRow fills and writes a report row cell by cell,
 * DrawItem places a picture and its label for the other views. Cell texts go through
 * ListTextWidths::Fit, whose table outlives the painter; the labels of DrawItem are measured each
 * time they are drawn. The fills set a brush but no pen, so they count on a DC that comes with a
 * transparent pen, and on its font matching look_.textHeight. DrawFocusBox comes last for a row
 * and puts the transparent pen back for the next one.
 */
#include "ui/skin/skin_list_painter.h"

#include <algorithm>

#include <wx/control.h>

#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

// Texts of a list are plain text (file names from peers among them): an "&" marks no mnemonic.
constexpr int kPlainText = wxELLIPSIZE_FLAGS_NONE;
constexpr int kCellPadding = 4;
// Fit empties the whole table once it holds more texts than this, so scrolling through a long list
// cannot grow it without end.
constexpr size_t kMeasuredTexts = 16384;

// The label under a large icon: two lines at most, the second cut with "...". A line breaks
// after a blank, or before the extension's dot, when the first line keeps something; otherwise
// between any two characters.
int SplitIconLabel(wxDC& dc, const wxString& label, int room, wxString lines[2]) {
  // widths[i] is the width of the first i + 1 characters, so cut ends up as the number of
  // characters that fit in room.
  wxArrayInt widths;
  dc.GetPartialTextExtents(label, widths);
  size_t cut = 0;
  while (cut < widths.size() && widths[cut] <= room) ++cut;
  // The search takes in one character past the fit, so a blank or dot just there still counts.
  // With 10 characters of "holiday photos.zip" fitting, the last blank is at 7 and the lines are
  // "holiday " and "photos.zip"; with 12 of "screenshot.png" the dot at 10 gives "screenshot" and
  // ".png". A blank wins over a dot, and at index 0 neither counts.
  if (cut < label.size()) {
    const size_t blank = label.Left(cut + 1).find_last_of(' ');
    const size_t dot = label.Left(cut + 1).find_last_of('.');
    if (blank != wxString::npos && blank > 0)
      cut = blank + 1;
    else if (dot != wxString::npos && dot > 0)
      cut = dot;
  }
  lines[0] = label.Left(cut);
  lines[1] = label.Mid(cut);
  // Not even one character fits, or the label is empty: a single line, cut by Ellipsize.
  if (cut == 0) {
    lines[0] = wxControl::Ellipsize(label, dc, wxELLIPSIZE_END, room, kPlainText);
    lines[1].clear();
  } else if (!lines[1].empty()) {
    lines[1] = wxControl::Ellipsize(lines[1], dc, wxELLIPSIZE_END, room, kPlainText);
  }
  return lines[1].empty() ? 1 : 2;
}

}  // namespace

// The table is keyed by the text alone, not the font, so Clear() must follow a change of font or
// old widths are used. The width handed back is that of the string returned, cut or whole, which
// is what DrawCellText aligns by.
wxString ListTextWidths::Fit(wxDC& dc, std::string_view text, int room, int& width) {
  // The table must be emptied before the lookup, since m below refers to an entry inside it.
  if (measured_.size() > kMeasuredTexts) measured_.clear();
  auto [it, fresh] = measured_.try_emplace(std::string(text));
  MeasuredText& m = it->second;
  wxString shown = ToWx(text);
  if (fresh) m.width = dc.GetTextExtent(shown).x;
  width = m.width;
  if (width <= room) return shown;
  // One cut is kept per text, for the room asked last; a resized column makes it anew. The initial
  // -1 matches no room from DrawCellText, which returns early on widths of 0 or less.
  if (m.cutFor != room) {
    m.cut = wxControl::Ellipsize(shown, dc, wxELLIPSIZE_END, room, kPlainText);
    m.cutWidth = dc.GetTextExtent(m.cut).x;
    m.cutFor = room;
  }
  width = m.cutWidth;
  return m.cut;
}

// look_ is a copy but still refers to the model and the colour table, and widths_ is a reference,
// so these must outlive the painter. The selection colours are settled here from look.focused; a
// change of focus needs a new painter.
SkinListPainter::SkinListPainter(const SkinListLook& look, ListTextWidths& widths)
    : look_(look),
      widths_(widths),
      selectionBack_(ToWxColour(ListSelectionColours(look.colors, look.focused).background)),
      selectionText_(ToWxColour(ListSelectionColours(look.colors, look.focused).text)),
      text_(ToWxColour(look.colors[kTextColor])) {}

void SkinListPainter::DrawRow(wxDC& dc, const ListLayout& layout, int row, const wxRect& clip) const {
  const ListModel& model = look_.model;
  const PixelRect item = layout.ItemRect(row);
  const bool selected = model.IsSelected(row);
  int x = item.left;
  for (int column = 0; column < model.ColumnCount(); ++column) {
    const ListColumn& info = model.Column(column);
    const wxRect cell(x, item.top, info.width, item.Height());
    // x moves on before the skip below, so hidden or clipped columns still push the later ones to
    // their place.
    x += info.width;
    if (info.width <= 0 || cell.GetRight() < clip.x || cell.x > clip.GetRight()) continue;
    const ListCellColours look = ListCellColoursOf(look_.style, look_.colors, row, column);
    const wxColour back =
        selected ? selectionBack_ : ToWxColour(look.ownBackground ? look.background : look_.background);
    dc.SetBrush(wxBrush(back));
    dc.DrawRectangle(cell);
    wxRect text = cell;
    if (column == 0 && look_.smallImages && model.Image(row) >= 0) {
      look_.smallImages->Draw(model.Image(row), dc, cell.x + 2, cell.y + (cell.height - kListSmallIcon) / 2,
                              wxIMAGELIST_DRAW_TRANSPARENT);
      // The picture takes 18 pixels off the text: with the padding, a 100 pixel cell leaves 74 for
      // it, starting 22 in. Rows without a picture start 4 in.
      text.x += kListSmallIcon + 2;
      text.width -= kListSmallIcon + 2;
    }
    dc.SetTextForeground(selected ? selectionText_ : ToWxColour(look.text));
    DrawCellText(dc, model.Text(row, column), text.Deflate(kCellPadding, 0), info.align);
  }
  DrawFocusBox(dc, row, selected ? selectionText_ : text_, wxRect(item.left, item.top, item.Width(), item.Height()));
}

void SkinListPainter::DrawCellText(wxDC& dc, std::string_view text, const wxRect& rect, ListAlign align) const {
  if (text.empty() || rect.width <= 0) return;
  int width = 0;
  const wxString shown = widths_.Fit(dc, text, rect.width, width);
  int x = rect.x;
  // GetRight() is the last pixel inside the rectangle, hence the + 1: for x 10 and width 50 it is
  // 59, and a text 20 wide starts at 40.
  if (align == ListAlign::kRight)
    x = rect.GetRight() + 1 - width;
  else if (align == ListAlign::kCenter)
    x = rect.x + (rect.width - width) / 2;
  dc.DrawText(shown, x, rect.y + (rect.height - look_.textHeight) / 2);
}

void SkinListPainter::DrawItem(wxDC& dc, const ListLayout& layout, int row) const {
  const PixelRect item = layout.ItemRect(row);
  const bool selected = look_.model.IsSelected(row);
  dc.SetTextForeground(selected ? selectionText_ : text_);
  if (look_.view == ListViewType::kIcon)
    DrawIconItem(dc, item, row, selected);
  else
    DrawSmallIconItem(dc, item, row, selected);
}

// The large icon, the label centred under it.
void SkinListPainter::DrawIconItem(wxDC& dc, const PixelRect& item, int row, bool selected) const {
  const ListModel& model = look_.model;
  if (look_.largeImages && model.Image(row) >= 0) {
    look_.largeImages->Draw(model.Image(row), dc, item.left + (item.Width() - kListLargeIcon) / 2, item.top + 4,
                            wxIMAGELIST_DRAW_TRANSPARENT);
  }
  wxString lines[2];
  const int count = SplitIconLabel(dc, ToWx(model.Text(row, 0)), item.Width() - 4, lines);
  int textWidth = 0;
  for (int i = 0; i < count; ++i) textWidth = std::max(textWidth, dc.GetTextExtent(lines[i]).x);
  // The label starts 39 pixels below the item's top even when there is no picture, so labels in a
  // line of items stay level.
  const int top = item.top + 4 + kListLargeIcon + 3;
  const wxRect box(item.left + (item.Width() - textWidth) / 2 - 2, top - 1, textWidth + 4,
                   count * look_.textHeight + 2);
  if (selected) {
    dc.SetBrush(wxBrush(selectionBack_));
    dc.DrawRectangle(box);
  }
  for (int i = 0; i < count; ++i) {
    const int width = dc.GetTextExtent(lines[i]).x;
    dc.DrawText(lines[i], item.left + (item.Width() - width) / 2, top + i * look_.textHeight);
  }
  DrawFocusBox(dc, row, text_, box);
}

// Small icons and the list view: the icon, then the label on one line.
void SkinListPainter::DrawSmallIconItem(wxDC& dc, const PixelRect& item, int row, bool selected) const {
  const ListModel& model = look_.model;
  int x = item.left + 2;
  if (look_.smallImages && model.Image(row) >= 0) {
    look_.smallImages->Draw(model.Image(row), dc, x, item.top + (item.Height() - kListSmallIcon) / 2,
                            wxIMAGELIST_DRAW_TRANSPARENT);
  }
  x += kListSmallIcon + 3;
  // The room ends 4 pixels short of the item so that the box, 2 pixels wider than the text on each
  // side, stays inside it. In a very narrow item the room is held at 0 rather than going negative.
  const wxString shown =
      wxControl::Ellipsize(ToWx(model.Text(row, 0)), dc, wxELLIPSIZE_END, std::max(0, item.right - x - 4), kPlainText);
  const int width = dc.GetTextExtent(shown).x;
  const wxRect box(x - 2, item.top + 1, width + 4, item.Height() - 2);
  if (selected) {
    dc.SetBrush(wxBrush(selectionBack_));
    dc.DrawRectangle(box);
  }
  dc.DrawText(shown, x, item.top + (item.Height() - look_.textHeight) / 2);
  DrawFocusBox(dc, row, text_, box);
}

// The transparent brush keeps the text under the box visible, so this has to come after the fills
// and the text.
void SkinListPainter::DrawFocusBox(wxDC& dc, int row, const wxColour& colour, const wxRect& box) const {
  if (!look_.model.IsFocused(row) || !look_.focused) return;
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(wxPen(colour, 1, wxPENSTYLE_DOT));
  dc.DrawRectangle(box);
  dc.SetPen(*wxTRANSPARENT_PEN);
}
