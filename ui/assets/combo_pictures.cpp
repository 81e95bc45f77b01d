// Pictures of "comboBox\": the drop-down arrow of the skinned combo boxes, drawn inside the box's
// 2-pixel frame; "comboArrowIn" is the arrow under the mouse.

#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

void Arrow(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const ButtonState state = StateOf(job.entry);
  cairo_t* cr = pic.cr();
  const double w = pic.width();
  const double h = pic.height();
  pic.SetBackdrop(p.Entry(kComboBkColor));
  FillRect(cr, 0, 0, w, h, p.Entry(kComboBkColor));
  DrawButtonBody(cr, 0, 0, w, h, 2.5, p, state);
  cairo_move_to(cr, w / 2 - 3.5, h / 2 - 1.5);
  cairo_line_to(cr, w / 2, h / 2 + 2);
  cairo_line_to(cr, w / 2 + 3.5, h / 2 - 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, state == ButtonState::Out ? p.Tone(0.30) : Rgba{1, 1, 1, 1});
  cairo_set_line_width(cr, 1.7);
  cairo_stroke(cr);
}

}  // namespace

void AddComboPainters(PainterRegistry& registry) { registry.AddPicture("combo.arrow", Arrow); }

}  // namespace assets
