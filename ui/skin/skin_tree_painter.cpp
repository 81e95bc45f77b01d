#include "ui/skin/skin_tree_painter.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/graphics.h>

#include "ui/core/list_cell_colors.h"
#include "ui/skin/wx_colour.h"
#include "ui/skin/wx_text.h"

namespace {

// Labels come from outside (file names, nicknames): an "&" marks no mnemonic.
constexpr int kPlainText = wxELLIPSIZE_FLAGS_NONE;
// The drag picture's hot spot: the mouse holds it this far into the picture.
constexpr int kDragHotSpot = 8;

}  // namespace

// Where one line stands: its index, its top and middle in client coordinates, its parts in
// content coordinates, and the layout that turns those into client ones.
struct SkinTreePainter::Place {
  const TreeLayout& layout;
  const TreeLine& line;
  int index;
  int top;
  int middle;
  TreeLineParts parts;

  int X(int contentX) const { return layout.ClientX(contentX); }
};

SkinTreePainter::SkinTreePainter(const SkinTreeLook& look)
    : look_(look),
      background_(ToWxColour(look.colors[look.backgroundEntry])),
      text_(ToWxColour(look.colors[kTextColor])),
      rule_(MixColours(background_, text_, 0.45)) {}

const wxBitmap* SkinTreePainter::PictureOf(TreeNodeId node, const TreeLine& line) const {
  const int image = look_.model.Image(node);
  if (image >= 0) {
    if (look_.images && image < look_.images->GetImageCount()) return nullptr;  // drawn from the list
    // A number past the page's pictures shows none (a placeholder line).
    if (look_.images) return &wxNullBitmap;
  }
  const wxBitmap& picture = line.hasChildren ? look_.pictures.Branch() : look_.pictures.Leaf();
  return &picture;
}

int SkinTreePainter::DrawLine(wxDC& dc, const TreeLayout& layout, int index, const TreeLine& line,
                              int labelWidth) const {
  const int top = layout.LineTop(index);
  const Place place{
      layout, line, index, top, top + look_.metrics.lineHeight / 2, TreeLinePartsOf(look_.metrics, line, labelWidth)};
  DrawConnectors(dc, place);
  if (line.hasChildren) DrawButton(dc, place);
  DrawPicture(dc, place);
  DrawLabel(dc, place);
  return place.parts.label.right + 2;
}

// Dotted lines: on through this line for each ancestor with siblings to come, and from the
// parent's line to this node (ending here for a last child).
void SkinTreePainter::DrawConnectors(wxDC& dc, const Place& place) const {
  const TreeMetrics& metrics = look_.metrics;
  const TreeLine& line = place.line;
  const int indent = metrics.indent;
  const int top = place.top;
  const int middle = place.middle;
  dc.SetPen(wxPen(rule_, 1, wxPENSTYLE_DOT));
  for (int depth = 0; depth < line.depth && depth < 64; ++depth) {
    if (line.continues & (uint64_t{1} << depth)) {
      const int cx = place.X(depth * indent + indent / 2);
      dc.DrawLine(cx, top, cx, top + metrics.lineHeight);
    }
  }
  const int cx = place.X(line.depth * indent + indent / 2);
  const bool firstOfAll = place.index == 0;
  dc.DrawLine(cx, firstOfAll ? middle : top, cx, line.last ? middle + 1 : top + metrics.lineHeight);
  dc.DrawLine(cx, middle, place.X(place.parts.picture.left) - 1, middle);
  if (line.expanded && !look_.model.Children(line.node).empty()) {
    const int childX = place.X((line.depth + 1) * indent + indent / 2);
    dc.DrawLine(childX, middle + metrics.pictureSize / 2, childX, top + metrics.lineHeight);
  }
}

// The open/close box.
void SkinTreePainter::DrawButton(wxDC& dc, const Place& place) const {
  const PixelRect& button = place.parts.button;
  const wxRect box(place.X(button.left), place.top + button.top, button.Width(), button.Height());
  dc.SetPen(wxPen(rule_, 1));
  dc.SetBrush(wxBrush(MixColours(background_, *wxWHITE, 0.6)));
  dc.DrawRectangle(box);
  dc.SetPen(wxPen(text_, 1));
  const int bx = box.x + box.width / 2;
  const int by = box.y + box.height / 2;
  dc.DrawLine(box.x + 2, by, box.GetRight() - 1, by);
  if (!place.line.expanded) dc.DrawLine(bx, box.y + 2, bx, box.GetBottom() - 1);
}

void SkinTreePainter::DrawPicture(wxDC& dc, const Place& place) const {
  const int px = place.X(place.parts.picture.left);
  const int py = place.top + place.parts.picture.top;
  const TreeNodeId node = place.line.node;
  const wxBitmap* picture = PictureOf(node, place.line);
  const int size = look_.metrics.pictureSize;
  if (!picture) {
    look_.images->Draw(look_.model.Image(node), dc, px, py, wxIMAGELIST_DRAW_TRANSPARENT);
  } else if (picture->IsOk()) {
    dc.DrawBitmap(*picture, px + (size - picture->GetWidth()) / 2, py + (size - picture->GetHeight()) / 2, true);
  }
}

// The label, on the selection's colours when selected or under a drop.
void SkinTreePainter::DrawLabel(wxDC& dc, const Place& place) const {
  const TreeMetrics& metrics = look_.metrics;
  const TreeNodeId node = place.line.node;
  const bool selected = node == look_.model.Selected();
  const bool highlighted = node == look_.model.DropHighlight();
  const wxRect label(place.X(place.parts.label.left), place.top + 1, place.parts.label.Width(), metrics.lineHeight - 2);
  dc.SetPen(*wxTRANSPARENT_PEN);
  wxColour labelText = text_;
  if (highlighted || selected) {
    const ListCellColours look = ListSelectionColours(look_.colors, highlighted || look_.focused);
    dc.SetBrush(wxBrush(ToWxColour(look.background)));
    dc.DrawRectangle(label);
    labelText = ToWxColour(look.text);
  }
  dc.SetTextForeground(labelText);
  const std::string& shown = look_.model.Text(node);
  if (!shown.empty()) {
    const int textX = label.x + metrics.labelPadding;
    const int textY = place.top + (metrics.lineHeight - look_.textHeight) / 2;
    // Straight onto the drawing context where the DC has one: the DC's own DrawText measures
    // every label again to track what it drew over, which costs as much as drawing it.
    if (wxGraphicsContext* context = dc.GetGraphicsContext()) {
      context->SetFont(dc.GetFont(), labelText);
      context->DrawText(ToWx(shown), textX, textY);
    } else {
      dc.DrawText(ToWx(shown), textX, textY);
    }
  }
  if (selected && look_.focused && !highlighted) {
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(labelText, 1, wxPENSTYLE_DOT));
    dc.DrawRectangle(label);
    dc.SetPen(*wxTRANSPARENT_PEN);
  }
}

void SkinTreePainter::DrawDragImage(wxDC& dc, TreeNodeId dragged, const wxPoint& mouse) const {
  const TreeModel& model = look_.model;
  const TreeMetrics& metrics = look_.metrics;
  const int index = model.LineOf(dragged);
  TreeLine line;
  line.node = dragged;
  line.hasChildren = model.HasChildren(dragged);
  if (index >= 0) line = model.Lines()[static_cast<size_t>(index)];
  const wxString label = wxControl::Ellipsize(ToWx(model.Text(dragged)), dc, wxELLIPSIZE_END, 240, kPlainText);
  const int textWidth = dc.GetTextExtent(label).x;
  const int left = mouse.x - kDragHotSpot;
  const int top = mouse.y - kDragHotSpot;
  const wxRect plate(left - 2, top - 2, metrics.pictureSize + metrics.pictureGap + textWidth + 8,
                     std::max(metrics.pictureSize, look_.textHeight) + 4);
  dc.SetPen(wxPen(MixColours(text_, *wxWHITE, 0.5), 1));
  dc.SetBrush(wxBrush(MixColours(background_, *wxWHITE, 0.7)));
  dc.DrawRectangle(plate);
  const wxBitmap* picture = PictureOf(dragged, line);
  if (!picture)
    look_.images->Draw(model.Image(dragged), dc, left, top, wxIMAGELIST_DRAW_TRANSPARENT);
  else if (picture->IsOk())
    dc.DrawBitmap(*picture, left, top, true);
  dc.SetTextForeground(text_);
  dc.DrawText(label, left + metrics.pictureSize + metrics.pictureGap,
              top + (metrics.pictureSize - look_.textHeight) / 2);
}
