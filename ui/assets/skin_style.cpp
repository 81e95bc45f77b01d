/*
 * Turns a skin's palette into the parts the painters draw with: backdrops, glyph colours, button
 * bodies, labels and caption buttons. Colours that belong to a skin are taken from the SkinPalette
 * passed in, while key colours, whites, shadows and the red of the close button are fixed. A
 * painter usually reads the state with StateOf and hands it on, so body, label and glyph agree on
 * it. The functions keep no state of their own; unknown names throw, so a wrong manifest entry
 * does not pass unnoticed.
 */
#include "ui/assets/skin_style.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assets {

// An entry without the option counts as "out". The manifest's line number goes into the error so
// that the bad entry can be found.
ButtonState StateOf(const ManifestEntry& entry) {
  const std::string state = entry.Option("state", "out");
  if (state == "out") return ButtonState::Out;
  if (state == "in") return ButtonState::In;
  if (state == "press") return ButtonState::Press;
  throw std::runtime_error("line " + std::to_string(entry.line) + ": unknown state " + state);
}

Rgba BlackKey() { return {0, 0, 0, 1}; }
Rgba BottomBarKey() { return FromBytes(238, 247, 255); }

GlyphColours SkinGlyphColours(const SkinPalette& p) {
  // The first two colours follow the skin; the last two are the same for every skin.
  return {p.Tone(0.52), p.Tone(0.26, 0.9), {1, 1, 1, 1}, FromBytes(252, 253, 255)};
}

// Rows 0 to 47 are the gradient, row 48 is a darker dividing line, and from row 49 on it is the
// plain menu background.
Rgba TopBandRow(const SkinPalette& p, int row) {
  // A light band that deepens gently towards the button bar (menu background) at its foot.
  if (row >= 48) return row == 48 ? p.Tone(0.80, 0.7) : p.Entry(kMenuBkColor);
  // Dividing by 47 makes t exactly 0 on the first row and 1 on the last row of the gradient.
  const double t = row / 47.0;
  return Mix(Lighter(p.Tone(0.95, 0.6), 0.3), p.Tone(0.91, 0.7), t);
}

Rgba NamedBackdrop(const SkinPalette& p, const std::string& name) {
  if (name.empty() || name == "bk") return p.Entry(kBkColor);
  // The band changes from row to row but a backdrop is one colour, so row 12, about a quarter of
  // the way down, stands for it.
  if (name == "topBand") return TopBandRow(p, 12);
  if (name == "menuBk") return p.Entry(kMenuBkColor);
  if (name == "listBk") return p.Entry(kListBkColor);
  throw std::runtime_error("unknown backdrop " + name);
}

void DrawButtonBody(cairo_t* cr, double x, double y, double w, double h, double radius, const SkinPalette& p,
                    ButtonState state) {
  cairo_save(cr);
  const double ix = x + 0.5;
  const double iy = y + 0.5;
  const double iw = w - 1;
  const double ih = h - 1;
  RoundedRectPath(cr, ix, iy, iw, ih, radius);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
  auto stop = [&](double at, const Rgba& c) { cairo_pattern_add_color_stop_rgba(fill, at, c.r, c.g, c.b, 1); };
  Rgba border;
  switch (state) {
    case ButtonState::Out:
      stop(0, Lighter(p.Tone(0.95, 0.7), 0.55));
      stop(0.5, p.Tone(0.93, 0.7));
      stop(1, p.Tone(0.86, 0.75));
      border = p.Tone(0.56, 0.8);
      break;
    case ButtonState::In:
      stop(0, p.Tone(0.62));
      stop(0.5, p.Tone(0.53));
      stop(1, p.Tone(0.45));
      border = p.Tone(0.34);
      break;
    case ButtonState::Press:
      stop(0, p.Tone(0.40));
      stop(1, p.Tone(0.50));
      border = p.Tone(0.28);
      break;
  }
  cairo_set_source(cr, fill);
  // Keeps the path, which the stroke below needs for the border.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(fill);
  SetColour(cr, border);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A 1-pixel inner light along the top (raised) or shadow (pressed).
  RoundedRectPath(cr, ix + 1, iy + 1, iw - 2, ih - 2, radius - 1);
  // The clip keeps the straight edge line from sticking out at the rounded corners. The restore at
  // the end lifts it again, so the caller's drawing is not cut.
  cairo_clip(cr);
  const Rgba edge = state == ButtonState::Press ? Rgba{0, 0, 0, 0.22}
                    : state == ButtonState::In  ? Rgba{1, 1, 1, 0.38}
                                                : Rgba{1, 1, 1, 0.95};
  FillRect(cr, x, y + 1, w, 1, edge);
  cairo_restore(cr);
}

Rgba ButtonLabelColour(const SkinPalette& p, ButtonState state) {
  // The body is light only in the Out state; the hover and pressed fills are dark enough to need
  // white.
  return state == ButtonState::Out ? p.Tone(0.26, 0.9) : Rgba{1, 1, 1, 1};
}

TextStyle ButtonLabelStyle(const SkinPalette& p, ButtonState state, double pixelSize) {
  TextStyle style;
  style.pixelSize = pixelSize;
  style.colour = ButtonLabelColour(p, state);
  return style;
}

void DrawCaptionButton(Picture& picture, const SkinPalette& p, const std::string& glyph, ButtonState state,
                       int firstRow, int bandHeight) {
  cairo_t* cr = picture.cr();
  const int w = picture.width();
  const int h = picture.height();
  // The strip is painted first because the plates of most buttons are translucent and let it show
  // through; only the close button's are solid.
  p.FillTitle(cr, 0, 0, w, h, firstRow, bandHeight);
  const bool close = glyph == "close";
  if (state != ButtonState::Out) {
    RoundedRectPath(cr, 1, 0, w - 2, h - 1, 3);
    if (state == ButtonState::In)
      SetColour(cr, close ? FromBytes(226, 72, 72) : Rgba{1, 1, 1, 0.24});
    else
      SetColour(cr, close ? FromBytes(176, 40, 40) : Rgba{0, 0, 0, 0.22});
    cairo_fill(cr);
  }
  // The glyphs on whole pixels, so their lines stay crisp: an 8-pixel box centred on the plate.
  const int shift = state == ButtonState::Press ? 1 : 0;
  const int k = 8;
  // Whole-number division keeps the box on whole pixels: a width of 30 gives 11. The height is
  // taken less 1 to match the plate, which leaves the bottom row free. A pressed glyph moves 1
  // pixel right and down.
  const int left = (w - k) / 2 + shift;
  const int top = (h - 1 - k) / 2 + shift;
  const Rgba white{1, 1, 1, 1};
  if (glyph == "min") {
    FillRect(cr, left, top + k - 2, k, 2, white);
  } else if (glyph == "max") {
    // The top edge is 2 pixels thick and the other sides 1, like a small window with its title.
    FillRect(cr, left, top, k, 2, white);
    FillRect(cr, left, top + k - 1, k, 1, white);
    FillRect(cr, left, top, 1, k, white);
    FillRect(cr, left + k - 1, top, 1, k, white);
  } else if (glyph == "close") {
    cairo_save(cr);
    cairo_set_line_width(cr, 1.7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, white);
    cairo_move_to(cr, left + 0.5, top + 0.5);
    cairo_line_to(cr, left + k - 0.5, top + k - 0.5);
    cairo_move_to(cr, left + k - 0.5, top + 0.5);
    cairo_line_to(cr, left + 0.5, top + k - 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
  } else {
    throw std::runtime_error("unknown caption glyph " + glyph);
  }
}

}  // namespace assets
