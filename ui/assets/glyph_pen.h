#pragma once
// The pen of the icon vocabulary: drawing on the 16-unit grid that every glyph is made on (every
// helper takes grid coordinates), and the signal colours that are the same in every skin.

#include <cmath>
#include <initializer_list>

#include "ui/assets/glyphs.h"
#include "ui/assets/raster.h"

namespace assets::glyph {

// Fixed signal colours, the same in every skin.
inline const Rgba kGreen = FromBytes(40, 160, 72);
inline const Rgba kRed = FromBytes(214, 58, 58);
inline const Rgba kGold = FromBytes(240, 176, 36);
inline const Rgba kGoldDeep = FromBytes(176, 112, 10);
inline const Rgba kWhite = {1, 1, 1, 1};

class Pen {
 public:
  Pen(cairo_t* cr, const GlyphColours& c) : cr_(cr), c_(c) {}
  cairo_t* cr() const { return cr_; }
  const GlyphColours& c() const { return c_; }

  void Fill(const Rgba& colour) const {
    SetColour(cr_, colour);
    cairo_fill_preserve(cr_);
  }
  void Stroke(const Rgba& colour, double width) const {
    SetColour(cr_, colour);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
  }
  void FillStroke(const Rgba& fill, const Rgba& line, double width = 1) const {
    Fill(fill);
    Stroke(line, width);
  }
  void Round(double x, double y, double w, double h, double r) const { RoundedRectPath(cr_, x, y, w, h, r); }
  void Circle(double cx, double cy, double r) const {
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, r, 0, 2 * M_PI);
  }
  void Line(double x0, double y0, double x1, double y1, const Rgba& colour, double width) const {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    Stroke(colour, width);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
  }
  void Poly(std::initializer_list<double> xy) const {
    auto it = xy.begin();
    cairo_move_to(cr_, it[0], it[1]);
    for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr_, it[i], it[i + 1]);
    cairo_close_path(cr_);
  }

 private:
  cairo_t* cr_;
  GlyphColours c_;
};

}  // namespace assets::glyph
