// Pictures of "toolbar\": the skinned toolbar's background (button row 40 high, labels in the 18
// rows below) and its eight 40 x 40 buttons in their normal, hover and pressed looks.

#include "ui/assets/glyphs.h"
#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

// The last row is a darker line that closes the bar; the rows above blend from light to slightly
// deeper. The height must be at least 2, or the rows above the line do not exist.
Rgba BackRow(const SkinPalette& p, int row, int height) {
  if (row == height - 1) return p.Tone(0.74, 0.8);
  return Mix(Lighter(p.Tone(0.95, 0.6), 0.4), p.Tone(0.89, 0.7), row / static_cast<double>(height - 1));
}

void Back(Picture& pic, const PaintJob& job) {
  for (int y = 0; y < pic.height(); ++y) FillRect(pic.cr(), 0, y, pic.width(), 1, BackRow(job.skin(), y, pic.height()));
}

void Button(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const ButtonState state = StateOf(job.entry);
  cairo_t* cr = pic.cr();
  const int w = pic.width();
  const int h = pic.height();
  // 58 is the height of the whole bar, 40 button rows and 18 label rows, not of this picture. A
  // button 40 high thus repeats rows 0 to 39 of the background and blends in without a seam; with
  // its own height it would end in the dark closing line.
  for (int y = 0; y < h; ++y) FillRect(cr, 0, y, w, 1, BackRow(p, y, 58));
  if (state != ButtonState::Out) {
    RoundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, 5);
    if (state == ButtonState::In)
      FillVertical(cr, 0, 0, w, h, {{0, {1, 1, 1, 0.9}}, {1, p.Tone(0.86, 0.8)}});
    else
      FillVertical(cr, 0, 0, w, h, {{0, p.Tone(0.78, 0.8)}, {1, p.Tone(0.86, 0.8)}});
    RoundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, 5);
    SetColour(cr, p.Tone(state == ButtonState::In ? 0.62 : 0.46, 0.9));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // Leaves 7 pixels on each side: a button 40 wide gets a glyph of 26. A press moves it by 1
  // pixel, which still fits.
  const double g = w - 14;
  const double shift = state == ButtonState::Press ? 1 : 0;
  DrawGlyph(cr, job.entry.Option("glyph"), 7 + shift, 7 + shift, g, SkinGlyphColours(p));
}

}  // namespace

void AddToolbarPainters(PainterRegistry& registry) {
  registry.AddPicture("toolbar.back", Back);
  registry.AddPicture("toolbar.button", Button);
}

}  // namespace assets
