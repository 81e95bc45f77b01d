// Pictures of "buttons\": the bitmap buttons. A button picture carries its own word; "BtnOut"
// is the resting look, "BtnIn" the look under the mouse, pressed or checked. Everything outside
// the rounded body is black, which the buttons draw as transparent.

#include <cmath>
#include <stdexcept>

#include "ui/assets/glyphs.h"
#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

// Label (and optional glyph) on a rounded body; "inset" leaves that many key columns at the
// right for buttons that their window cuts short.
void TextButton(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const ButtonState state = StateOf(job.entry);
  pic.SetKey(BlackKey());
  pic.SetBackdrop(NamedBackdrop(p, job.entry.Option("backdrop", "bk")));
  cairo_t* cr = pic.cr();
  const int w = pic.width() - job.entry.IntOption("inset", 0);
  const int h = pic.height();
  DrawButtonBody(cr, 0, 0, w, h, h >= 22 ? 4 : 3.5, p, state);

  const double shift = state == ButtonState::Press ? 1 : 0;
  const TextStyle style = ButtonLabelStyle(p, state, h >= 22 ? 12.5 : 12);
  const std::string label = job.entry.Option("label");
  const std::string glyph = job.entry.Option("glyph");
  if (glyph.empty()) {
    DrawText(cr, label, shift, shift, w, h, style);
    return;
  }
  // Glyph and word side by side, centred together.
  const double g = h >= 22 ? 13 : 12;
  const double wordWidth = TextWidth(cr, label, style);
  const double total = g + 3 + wordWidth;
  const double left = std::round((w - total) / 2) + shift;
  GlyphColours colours = SkinGlyphColours(p);
  if (state != ButtonState::Out) {
    colours.line = p.Tone(0.24);
    colours.body = p.Tone(0.85, 0.6);
  }
  if (glyph == "chevronDown" || glyph == "chevronUp") colours.line = style.colour;
  DrawGlyph(cr, glyph, left, std::round((h - g) / 2) + shift, g, colours);
  DrawText(cr, label, left + g + 3, shift, wordWidth, h, style);
}

void IconButton(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const ButtonState state = StateOf(job.entry);
  pic.SetKey(BlackKey());
  pic.SetBackdrop(NamedBackdrop(p, job.entry.Option("backdrop", "bk")));
  cairo_t* cr = pic.cr();
  DrawButtonBody(cr, 0, 0, pic.width(), pic.height(), 3.5, p, state);
  const double g = std::min(pic.width(), pic.height()) - 5;
  DrawGlyph(cr, job.entry.Option("glyph"), std::round((pic.width() - g) / 2), std::round((pic.height() - g) / 2), g,
            SkinGlyphColours(p));
}

// The check box square: empty at rest, filled with a check mark when checked or hovered.
void CheckBox(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const bool checked = StateOf(job.entry) != ButtonState::Out;
  pic.SetKey(BlackKey());
  pic.SetBackdrop(p.Entry(kBkColor));
  cairo_t* cr = pic.cr();
  const double s = pic.width();
  RoundedRectPath(cr, 1.5, 1.5, s - 3, s - 3, 2.5);
  if (checked)
    FillVertical(cr, 0, 0, s, s, {{0, p.Tone(0.58)}, {1, p.Tone(0.44)}});
  else
    FillVertical(cr, 0, 0, s, s, {{0, {1, 1, 1, 1}}, {1, p.Tone(0.94, 0.6)}});
  RoundedRectPath(cr, 1.5, 1.5, s - 3, s - 3, 2.5);
  SetColour(cr, checked ? p.Tone(0.32) : p.Tone(0.55, 0.8));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  if (checked) {
    cairo_move_to(cr, s * 0.27, s * 0.52);
    cairo_line_to(cr, s * 0.44, s * 0.69);
    cairo_line_to(cr, s * 0.74, s * 0.32);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, 1.9);
    cairo_stroke(cr);
  }
}

// The thin grips along the right view's left and bottom edges, with a small arrow.
void EdgeButton(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const bool hover = StateOf(job.entry) != ButtonState::Out;
  pic.SetKey(BlackKey());
  pic.SetBackdrop(p.Entry(kBkColor));
  cairo_t* cr = pic.cr();
  const double w = pic.width();
  const double h = pic.height();
  RoundedRectPath(cr, 0, 0, w, h, std::min(w, h) / 2);
  SetColour(cr, hover ? p.Tone(0.42) : p.Tone(0.62, 0.9));
  cairo_fill(cr);
  SetColour(cr, {1, 1, 1, 1});
  if (job.entry.Option("side") == "left") {
    cairo_move_to(cr, 1.2, h / 2);
    cairo_line_to(cr, w - 1.2, h / 2 - 3.5);
    cairo_line_to(cr, w - 1.2, h / 2 + 3.5);
  } else {
    cairo_move_to(cr, w / 2, 1.2);
    cairo_line_to(cr, w / 2 - 3.5, h - 1.2);
    cairo_line_to(cr, w / 2 + 3.5, h - 1.2);
  }
  cairo_close_path(cr);
  cairo_fill(cr);
}

}  // namespace

void AddButtonPainters(PainterRegistry& registry) {
  registry.AddPicture("button.text", TextButton);
  registry.AddPicture("button.icon", IconButton);
  registry.AddPicture("button.check", CheckBox);
  registry.AddPicture("button.edge", EdgeButton);
}

}  // namespace assets
