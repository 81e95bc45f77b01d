// Pictures of "listCtrl\": the list header's start, span and end pieces (22 rows) and the pieces
// of the two scroll bars (16 pixels across): arrows, track and the thumb's two ends and middle.

#include <stdexcept>

#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

void Header(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  const int w = pic.width();
  const int h = pic.height();
  FillVertical(cr, 0, 0, w, h, {{0, {1, 1, 1, 1}}, {0.55, p.Tone(0.95, 0.6)}, {1, p.Tone(0.88, 0.7)}});
  PixelLine(cr, 0, h - 1, w - 1, h - 1, p.Tone(0.66, 0.8));
  const std::string part = job.entry.Option("part");
  if (part == "start") {
    PixelLine(cr, 0, 0, 0, h - 2, {1, 1, 1, 1});
  } else if (part == "end") {
    PixelLine(cr, w - 1, 3, w - 1, h - 5, p.Tone(0.70, 0.8));
  } else if (part != "span") {
    throw std::runtime_error("unknown header part " + part);
  }
}

// Draws as for a vertical bar; a horizontal piece is the same picture turned by a quarter.
void ScrollPiece(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  const std::string part = job.entry.Option("part");
  const std::string dir = job.entry.Option("dir");
  const bool horizontal = dir == "horizontal" || dir == "left" || dir == "right";
  const double across = horizontal ? pic.height() : pic.width();
  const double along = horizontal ? pic.width() : pic.height();
  cairo_save(cr);
  if (horizontal) {
    // Map the vertical drawing (x across, y along) onto the horizontal picture.
    cairo_matrix_t m = {0, 1, 1, 0, 0, 0};
    cairo_transform(cr, &m);
  }
  const Rgba track = p.Entry(kListBkColor);
  FillRect(cr, 0, 0, across, along, track);
  FillRect(cr, 0, 0, 1, along, p.Tone(0.86, 0.6));
  const Rgba thumbLight = p.Tone(0.74, 0.9);
  const Rgba thumbDeep = p.Tone(0.62, 0.9);
  auto thumbColumns = [&](double top, double height) {
    FillHorizontal(cr, 3, top, across - 6, height, {{0, thumbLight}, {1, thumbDeep}});
  };
  if (part == "track") {
    // The track alone.
  } else if (part == "thumbMid") {
    // Plain: the bars stretch this piece along the thumb, which would draw any grip lines on it
    // as long stripes.
    thumbColumns(0, along);
  } else if (part == "thumbStart" || part == "thumbEnd") {
    const bool start = part == "thumbStart";
    cairo_save(cr);
    RoundedRectPath(cr, 3, start ? 1 : -4, across - 6, along + 3, 3);
    cairo_clip(cr);
    thumbColumns(0, along);
    cairo_restore(cr);
  } else if (part == "arrow") {
    const bool up = dir == "up" || dir == "left";
    RoundedRectPath(cr, 2.5, 2.5, across - 5, along - 5, 3);
    FillHorizontal(cr, 2, 2, across - 4, along - 4, {{0, p.Tone(0.94, 0.6)}, {1, p.Tone(0.84, 0.7)}});
    RoundedRectPath(cr, 2.5, 2.5, across - 5, along - 5, 3);
    SetColour(cr, p.Tone(0.66, 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const double cx = across / 2;
    const double cy = along / 2;
    cairo_move_to(cr, cx - 3.5, up ? cy + 1.8 : cy - 1.8);
    cairo_line_to(cr, cx, up ? cy - 1.8 : cy + 1.8);
    cairo_line_to(cr, cx + 3.5, up ? cy + 1.8 : cy - 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, p.Tone(0.32));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
  } else {
    throw std::runtime_error("unknown scroll bar part " + part);
  }
  cairo_restore(cr);
}

void Margin(Picture& pic, const PaintJob& job) {
  FillRect(pic.cr(), 0, 0, pic.width(), pic.height(), job.skin().Entry(kComboBoxBorderColor));
}

}  // namespace

void AddListPainters(PainterRegistry& registry) {
  registry.AddPicture("list.header", Header);
  registry.AddPicture("list.scroll", ScrollPiece);
  registry.AddPicture("list.margin", Margin);
}

}  // namespace assets
