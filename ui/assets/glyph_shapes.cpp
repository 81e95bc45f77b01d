/*
 * Composes small icon parts (people, folders, sheets, badges, arrows, gears, the logo) from the
 * pen's paths on the 16-unit grid. Each function adds a path, fills it and strokes it, painting
 * back to front so that later shapes cover earlier ones. The pen's Fill keeps the current path and
 * its Stroke consumes it, so a shape that ends in Fill must clear the path itself. The functions
 * expect an empty path on entry, since leftover segments would be painted with the first shape,
 * and they leave it empty on return.
 */
#include "ui/assets/glyph_shapes.h"

#include <cmath>

namespace assets::glyph {

// The figure is 10 * scale wide and reaches 12.5 * scale below top; the outline stays 0.9 wide at
// any scale.
void Person(const Pen& p, double cx, double top, double scale, const Rgba& body) {
  cairo_t* cr = p.cr();
  p.Circle(cx, top + 3 * scale, 2.6 * scale);
  p.FillStroke(body, p.c().line, 0.9);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 5 * scale, top + 12.5 * scale);
  cairo_curve_to(cr, cx - 5 * scale, top + 7 * scale, cx + 5 * scale, top + 7 * scale, cx + 5 * scale,
                 top + 12.5 * scale);
  cairo_close_path(cr);
  p.FillStroke(body, p.c().line, 0.9);
  cairo_new_path(cr);
}

// The front panel starts 4 units below y, so h must exceed 4; its lighter fill sets it off from
// the tabbed back.
void Folder(const Pen& p, double x, double y, double w, double h, const Rgba& body) {
  p.Poly({x, y + 1, x + w * 0.4, y + 1, x + w * 0.5, y + 2.5, x + w, y + 2.5, x + w, y + h, x, y + h});
  p.FillStroke(body, p.c().line, 0.9);
  cairo_new_path(p.cr());
  p.Round(x, y + 4, w, h - 4, 0.8);
  p.FillStroke(Lighter(body, 0.25), p.c().line, 0.9);
  cairo_new_path(p.cr());
}

// The top-right corner is cut by 3 units, so w and h must be larger than that.
void Sheet(const Pen& p, double x, double y, double w, double h) {
  p.Poly({x, y, x + w - 3, y, x + w, y + 3, x + w, y + h, x, y + h});
  p.FillStroke(p.c().paper, p.c().line, 0.9);
  cairo_new_path(p.cr());
}

// Sits at a fixed place in the lower right corner, so the main shape has to be drawn first; the
// white ring separates the two.
void Badge(const Pen& p, const Rgba& colour) {
  p.Circle(12, 12, 3.8);
  p.FillStroke(colour, kWhite, 1);
  cairo_new_path(p.cr());
}

void PlusBadge(const Pen& p) {
  Badge(p, kGreen);
  p.Line(12, 9.8, 12, 14.2, kWhite, 1.4);
  p.Line(9.8, 12, 14.2, 12, kWhite, 1.4);
}

void CrossBadge(const Pen& p) {
  Badge(p, kRed);
  p.Line(10.4, 10.4, 13.6, 13.6, kWhite, 1.3);
  p.Line(13.6, 10.4, 10.4, 13.6, kWhite, 1.3);
}

void Pencil(const Pen& p) {
  cairo_t* cr = p.cr();
  cairo_save(cr);
  cairo_translate(cr, 12, 11);
  // With y growing downward this turns the pencil clockwise, so its tip at (0, 5.4) lands near
  // (8.2, 14.8), pointing to the lower left.
  cairo_rotate(cr, M_PI / 4);
  p.Round(-1.4, -5, 2.8, 8, 0.4);
  p.FillStroke(kGold, kGoldDeep, 0.8);
  cairo_new_path(cr);
  p.Poly({-1.4, 3, 1.4, 3, 0, 5.4});
  p.FillStroke(p.c().paper, p.c().line, 0.6);
  cairo_new_path(cr);
  cairo_restore(cr);
}

void Magnifier(const Pen& p, double cx, double cy, double r, const Rgba& glass) {
  // The handle starts on the rim (0.7 * r on both axes is about 0.99 * r from the centre) and goes
  // first, so that the lens covers its round inner end.
  p.Line(cx + r * 0.7, cy + r * 0.7, cx + r * 1.9, cy + r * 1.9, p.c().line, 2.2);
  p.Circle(cx, cy, r);
  p.FillStroke(glass, p.c().line, 1.3);
  cairo_new_path(p.cr());
}

void ClockFace(const Pen& p, double cx, double cy, double r) {
  p.Circle(cx, cy, r);
  p.FillStroke(p.c().paper, p.c().line, 1);
  cairo_new_path(p.cr());
  p.Line(cx, cy, cx, cy - r * 0.6, p.c().line, 1);
  p.Line(cx, cy, cx + r * 0.5, cy, p.c().line, 1);
}

void Arrow(const Pen& p, double cx, double top, double bottom, bool down, const Rgba& colour) {
  const double head = down ? bottom : top;
  const double tail = down ? top : bottom;
  // Points from the tip back towards the tail. For a down arrow from 2 to 14 the tip is at 14 and
  // the barbs at 14 - 4.2 = 9.8; a length under 4.2 would fold the shaft over.
  const double dir = down ? -1 : 1;
  p.Poly({cx - 1.6, tail, cx + 1.6, tail, cx + 1.6, head + dir * 4.2, cx + 4, head + dir * 4.2, cx, head, cx - 4,
          head + dir * 4.2, cx - 1.6, head + dir * 4.2});
  p.FillStroke(colour, p.c().line, 0.8);
  cairo_new_path(p.cr());
}

void Window(const Pen& p, double x, double y, double w, double h) {
  p.Round(x, y, w, h, 1);
  p.FillStroke(p.c().paper, p.c().line, 1);
  cairo_new_path(p.cr());
  // The half-unit inset is the inner half of the 1-unit outline, which the title bar must not
  // cover.
  FillRect(p.cr(), x + 0.5, y + 0.5, w - 1, 3, p.c().body);
}

void Star(const Pen& p, double cx, double cy, double r, const Rgba& fill) {
  cairo_t* cr = p.cr();
  for (int i = 0; i < 10; ++i) {
    // Starts straight up and steps 36 degrees, alternating between the points and the notches at
    // 0.45 * r.
    const double a = -M_PI / 2 + i * M_PI / 5;
    const double rr = i % 2 == 0 ? r : r * 0.45;
    if (i == 0)
      cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  p.FillStroke(fill, kGoldDeep, 0.8);
  cairo_new_path(cr);
}

void Globe(const Pen& p, double cx, double cy, double r) {
  cairo_t* cr = p.cr();
  p.Circle(cx, cy, r);
  p.FillStroke(Lighter(p.c().body, 0.35), p.c().line, 1);
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.45, 1);
  cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
  // The path survives the restore, so the squeezed meridian is stroked with an even line width.
  cairo_restore(cr);
  p.Stroke(p.c().line, 0.8);
  p.Line(cx - r, cy, cx + r, cy, p.c().line, 0.8);
  p.Line(cx - r * 0.85, cy - r * 0.5, cx + r * 0.85, cy - r * 0.5, p.c().line, 0.6);
  p.Line(cx - r * 0.85, cy + r * 0.5, cx + r * 0.85, cy + r * 0.5, p.c().line, 0.6);
}

void Bubble(const Pen& p, double x, double y, double w, double h, const Rgba& fill, bool tailLeft) {
  cairo_t* cr = p.cr();
  p.Round(x, y, w, h, 2.5);
  // The tail joins the bubble's path as an open piece: the fill closes it, while the stroke draws
  // just its two slanted sides. Its tip needs 3 units of room below the bubble.
  const double tx = tailLeft ? x + 3 : x + w - 3;
  cairo_move_to(cr, tx - 1.5, y + h - 0.5);
  cairo_line_to(cr, tailLeft ? x + 1 : x + w - 1, y + h + 3);
  cairo_line_to(cr, tx + 1.5, y + h - 0.5);
  p.FillStroke(fill, p.c().line, 0.9);
  cairo_new_path(cr);
}

void Gear(const Pen& p, double cx, double cy, double r, const Rgba& fill) {
  cairo_t* cr = p.cr();
  const int teeth = 8;
  for (int i = 0; i < teeth * 2; ++i) {
    // Each of the 16 slices spans 22.5 degrees and adds an arc's two ends at one radius, r for a
    // tooth and 0.74 * r for a gap. Neighbouring slices share an angle, which makes the flanks
    // radial. The first line_to acts as a move because the path is empty.
    const double a0 = i * M_PI / teeth;
    const double rr = i % 2 == 0 ? r : r * 0.74;
    cairo_line_to(cr, cx + rr * std::cos(a0 - 0.12), cy + rr * std::sin(a0 - 0.12));
    cairo_line_to(cr, cx + rr * std::cos(a0 + M_PI / teeth - 0.12), cy + rr * std::sin(a0 + M_PI / teeth - 0.12));
  }
  cairo_close_path(cr);
  p.FillStroke(fill, p.c().line, 0.9);
  cairo_new_path(cr);
  p.Circle(cx, cy, r * 0.32);
  p.FillStroke(p.c().paper, p.c().line, 0.8);
  cairo_new_path(cr);
}

void CircleArrows(const Pen& p, double cx, double cy, double r, const Rgba& colour) {
  cairo_t* cr = p.cr();
  for (int half = 0; half < 2; ++half) {
    // Trimming 0.35 radians from both ends leaves gaps of 0.7 between the two arcs for the
    // arrowheads.
    const double start = half * M_PI + 0.35;
    const double end = start + M_PI - 0.7;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, start, end);
    p.Stroke(colour, 1.8);
    const double hx = cx + r * std::cos(end);
    const double hy = cy + r * std::sin(end);
    // The unit tangent at the arc's end, in the direction of drawing. The head's tip lies 2.6
    // ahead along it, and its base corners 2.2 to either side and 0.6 behind.
    const double tx = -std::sin(end);
    const double ty = std::cos(end);
    p.Poly({hx + tx * 2.6, hy + ty * 2.6, hx - ty * 2.2 - tx * 0.6, hy + tx * 2.2 - ty * 0.6, hx + ty * 2.2 - tx * 0.6,
            hy - tx * 2.2 - ty * 0.6});
    p.Fill(colour);
    cairo_new_path(cr);
  }
}

void Coin(const Pen& p, double cx, double cy, double r) {
  p.Circle(cx, cy, r);
  p.FillStroke(kGold, kGoldDeep, 0.9);
  cairo_new_path(p.cr());
  p.Circle(cx, cy, r * 0.6);
  p.Stroke(Lighter(kGold, 0.5), 0.7);
}

// The last line is cut to 0.6 * w like the end of a paragraph, so a count of 1 gives a single
// short line and 0 draws nothing.
void Lines(const Pen& p, double x, double y, double w, int count, double gap) {
  for (int i = 0; i < count; ++i)
    p.Line(x, y + i * gap, x + (i == count - 1 ? w * 0.6 : w), y + i * gap, p.c().line, 0.9);
}

void Logo(const Pen& p, bool dim) {
  cairo_t* cr = p.cr();
  const Rgba top = dim ? FromBytes(170, 170, 170) : Lighter(p.c().body, 0.25);
  const Rgba bottom = dim ? FromBytes(120, 120, 120) : Darker(p.c().body, 0.15);
  p.Round(1, 1, 14, 14, 4);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 1, 0, 15);
  cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
  // The pen's Fill would set a plain colour, so the gradient is filled directly; the context holds
  // its own reference, which allows the destroy before the stroke.
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  p.Stroke(dim ? FromBytes(90, 90, 90) : p.c().line, 0.8);
  // The letter V as two strokes meeting low in the middle, with a node on each arm's top.
  cairo_move_to(cr, 4.2, 4.6);
  cairo_line_to(cr, 8, 11.8);
  cairo_line_to(cr, 11.8, 4.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  p.Stroke(kWhite, 2.1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (double x : {4.2, 11.8}) {
    p.Circle(x, 4.6, 1.35);
    p.Fill(kWhite);
    // Fill kept the node's circle, which would otherwise be painted again with the next one or
    // left to the caller.
    cairo_new_path(cr);
  }
}

}  // namespace assets::glyph
