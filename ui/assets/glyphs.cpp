#include "ui/assets/glyphs.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

namespace assets {
namespace {

// Fixed signal colours, the same in every skin.
const Rgba kGreen = FromBytes(40, 160, 72);
const Rgba kRed = FromBytes(214, 58, 58);
const Rgba kGold = FromBytes(240, 176, 36);
const Rgba kGoldDeep = FromBytes(176, 112, 10);
const Rgba kWhite = {1, 1, 1, 1};

// Drawing on the 16-unit grid: every helper takes grid coordinates.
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

// --- shapes reused by several glyphs ---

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

void Folder(const Pen& p, double x, double y, double w, double h, const Rgba& body) {
  p.Poly({x, y + 1, x + w * 0.4, y + 1, x + w * 0.5, y + 2.5, x + w, y + 2.5, x + w, y + h, x, y + h});
  p.FillStroke(body, p.c().line, 0.9);
  cairo_new_path(p.cr());
  p.Round(x, y + 4, w, h - 4, 0.8);
  p.FillStroke(Lighter(body, 0.25), p.c().line, 0.9);
  cairo_new_path(p.cr());
}

void Sheet(const Pen& p, double x, double y, double w, double h) {
  p.Poly({x, y, x + w - 3, y, x + w, y + 3, x + w, y + h, x, y + h});
  p.FillStroke(p.c().paper, p.c().line, 0.9);
  cairo_new_path(p.cr());
}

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
  FillRect(p.cr(), x + 0.5, y + 0.5, w - 1, 3, p.c().body);
}

void Star(const Pen& p, double cx, double cy, double r, const Rgba& fill) {
  cairo_t* cr = p.cr();
  for (int i = 0; i < 10; ++i) {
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
  cairo_restore(cr);
  p.Stroke(p.c().line, 0.8);
  p.Line(cx - r, cy, cx + r, cy, p.c().line, 0.8);
  p.Line(cx - r * 0.85, cy - r * 0.5, cx + r * 0.85, cy - r * 0.5, p.c().line, 0.6);
  p.Line(cx - r * 0.85, cy + r * 0.5, cx + r * 0.85, cy + r * 0.5, p.c().line, 0.6);
}

void Bubble(const Pen& p, double x, double y, double w, double h, const Rgba& fill, bool tailLeft) {
  cairo_t* cr = p.cr();
  p.Round(x, y, w, h, 2.5);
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
    const double start = half * M_PI + 0.35;
    const double end = start + M_PI - 0.7;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, start, end);
    p.Stroke(colour, 1.8);
    const double hx = cx + r * std::cos(end);
    const double hy = cy + r * std::sin(end);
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
    cairo_new_path(cr);
  }
}

using GlyphFn = std::function<void(const Pen&)>;

const std::map<std::string, GlyphFn>& Glyphs() {
  static const std::map<std::string, GlyphFn> glyphs = {
      {"logo", [](const Pen& p) { Logo(p, false); }},
      {"logoDim", [](const Pen& p) { Logo(p, true); }},
      {"person", [](const Pen& p) { Person(p, 8, 1.5, 1.1, p.c().body); }},
      {"people",
       [](const Pen& p) {
         Person(p, 10.5, 1.5, 0.95, Lighter(p.c().body, 0.35));
         Person(p, 6, 3, 1.0, p.c().body);
       }},
      {"personAdd",
       [](const Pen& p) {
         Person(p, 6.5, 1.5, 1.0, p.c().body);
         PlusBadge(p);
       }},
      {"personEdit",
       [](const Pen& p) {
         Person(p, 6.5, 1.5, 1.0, p.c().body);
         Pencil(p);
       }},
      {"personSearch",
       [](const Pen& p) {
         Person(p, 6.5, 1.5, 1.0, p.c().body);
         Magnifier(p, 11, 10.5, 2.6, Lighter(p.c().paper, 0.2));
       }},
      {"register",
       [](const Pen& p) {
         Sheet(p, 2, 1.5, 10, 13);
         Lines(p, 4, 5, 6, 3, 2.5);
         Pencil(p);
       }},
      {"login",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         p.Circle(5, 6, 3.6);
         p.FillStroke(kGold, kGoldDeep, 1);
         cairo_new_path(cr);
         p.Circle(5, 6, 1.2);
         p.Fill(p.c().paper);
         cairo_new_path(cr);
         p.Poly({7.6,  8,  9,    6.8,  15,   12.8, 15,   14.6, 13.2, 14.6,
                 12.6, 14, 12.6, 12.8, 11.4, 12.8, 11.4, 11.6, 10.2, 11.6});
         p.FillStroke(kGold, kGoldDeep, 0.9);
         cairo_new_path(cr);
       }},
      {"restart", [](const Pen& p) { CircleArrows(p, 8, 8, 5.2, Mix(p.c().body, p.c().line, 0.35)); }},
      {"power",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         cairo_arc(cr, 8, 8.6, 5.6, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
         p.Stroke(kRed, 2);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
         p.Line(8, 1.6, 8, 8, kRed, 2);
       }},
      {"gear", [](const Pen& p) { Gear(p, 8, 8, 6.6, p.c().body); }},
      {"sliders",
       [](const Pen& p) {
         for (int i = 0; i < 3; ++i) {
           const double y = 3.5 + i * 4.5;
           const double knob = i == 1 ? 10.5 : (i == 0 ? 5 : 8);
           p.Line(2, y, 14, y, p.c().line, 1.2);
           p.Round(knob - 1.8, y - 1.8, 3.6, 3.6, 1);
           p.FillStroke(p.c().body, p.c().line, 0.8);
           cairo_new_path(p.cr());
         }
       }},
      {"card",
       [](const Pen& p) {
         p.Round(1, 3, 14, 10.5, 1.5);
         p.FillStroke(p.c().paper, p.c().line, 1);
         cairo_new_path(p.cr());
         Person(p, 5, 5, 0.55, p.c().body);
         p.Line(8.5, 6.5, 13, 6.5, p.c().line, 1);
         p.Line(8.5, 9, 13, 9, p.c().line, 1);
         p.Line(3, 11.5, 13, 11.5, Lighter(p.c().line, 0.4), 0.8);
       }},
      {"coins",
       [](const Pen& p) {
         Coin(p, 6, 10, 4.6);
         Coin(p, 10.5, 6, 4.6);
       }},
      {"globe", [](const Pen& p) { Globe(p, 8, 8, 6.6); }},
      {"chat",
       [](const Pen& p) {
         Bubble(p, 5.5, 5, 9.5, 6.5, Lighter(p.c().body, 0.45), false);
         Bubble(p, 1, 1.5, 10, 7, p.c().body, true);
       }},
      {"seed",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         p.Line(8, 15, 8, 7, FromBytes(70, 120, 40), 1.4);
         cairo_move_to(cr, 8, 8.5);
         cairo_curve_to(cr, 3, 9, 1.5, 5, 2, 2.5);
         cairo_curve_to(cr, 6, 2.5, 8, 5, 8, 8.5);
         p.FillStroke(kGreen, FromBytes(30, 100, 40), 0.8);
         cairo_new_path(cr);
         cairo_move_to(cr, 8, 7);
         cairo_curve_to(cr, 12.5, 7.5, 14.5, 4, 14, 1.5);
         cairo_curve_to(cr, 10, 1.5, 8, 4, 8, 7);
         p.FillStroke(Lighter(kGreen, 0.25), FromBytes(30, 100, 40), 0.8);
         cairo_new_path(cr);
       }},
      {"question",
       [](const Pen& p) {
         p.Circle(8, 8, 6.8);
         p.FillStroke(p.c().body, p.c().line, 0.9);
         cairo_new_path(p.cr());
         TextStyle s;
         s.family = "Liberation Sans";
         s.weight = 700;
         s.pixelSize = 10.5;
         s.colour = kWhite;
         DrawText(p.cr(), "?", 1, 1, 14, 14, s);
       }},
      {"info",
       [](const Pen& p) {
         p.Circle(8, 8, 6.8);
         p.FillStroke(p.c().body, p.c().line, 0.9);
         cairo_new_path(p.cr());
         p.Circle(8, 4.6, 1.1);
         p.Fill(kWhite);
         cairo_new_path(p.cr());
         p.Line(8, 7.2, 8, 11.8, kWhite, 2);
       }},
      {"star", [](const Pen& p) { Star(p, 8, 8.6, 7.2, kGold); }},
      {"starRefresh",
       [](const Pen& p) {
         Star(p, 6.8, 7, 6.4, kGold);
         p.Circle(11.8, 11.8, 4);
         p.FillStroke(p.c().body, kWhite, 1);
         cairo_new_path(p.cr());
         CircleArrows(p, 11.8, 11.8, 2.1, kWhite);
       }},
      {"search", [](const Pen& p) { Magnifier(p, 6.5, 6.5, 4.4, Lighter(p.c().body, 0.55)); }},
      {"book",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         p.Poly({8, 3.5, 1.5, 2, 1.5, 13, 8, 14.5});
         p.FillStroke(p.c().paper, p.c().line, 0.9);
         cairo_new_path(cr);
         p.Poly({8, 3.5, 14.5, 2, 14.5, 13, 8, 14.5});
         p.FillStroke(Lighter(p.c().body, 0.55), p.c().line, 0.9);
         cairo_new_path(cr);
         p.Line(3.5, 5.5, 6.5, 6.2, p.c().line, 0.7);
         p.Line(3.5, 8, 6.5, 8.7, p.c().line, 0.7);
         p.Line(3.5, 10.5, 6.5, 11.2, p.c().line, 0.7);
       }},
      {"tv",
       [](const Pen& p) {
         p.Round(1, 3, 14, 9.5, 1.5);
         p.FillStroke(p.c().line, p.c().line, 1);
         cairo_new_path(p.cr());
         FillVertical(p.cr(), 2.5, 4.5, 11, 6.5, {{0, Lighter(p.c().body, 0.5)}, {1, p.c().body}});
         p.Line(5, 14.5, 11, 14.5, p.c().line, 1.4);
         p.Line(6, 1, 8, 3, p.c().line, 0.8);
         p.Line(10, 1, 8, 3, p.c().line, 0.8);
       }},
      {"download",
       [](const Pen& p) {
         p.Line(2.5, 14.5, 13.5, 14.5, p.c().line, 1.4);
         Arrow(p, 8, 1.5, 12.5, true, kGreen);
       }},
      {"upload",
       [](const Pen& p) {
         p.Round(1, 10, 14, 5, 1);
         p.FillStroke(p.c().body, p.c().line, 0.9);
         cairo_new_path(p.cr());
         FillRect(p.cr(), 11, 12, 2, 1, kGreen);
         Arrow(p, 7, 1, 9.5, false, FromBytes(60, 130, 220));
       }},
      {"bug",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         for (double y : {6.5, 9.5, 12.5}) {
           p.Line(2, y - 1, 14, y + 0.5, p.c().line, 0.9);
         }
         cairo_save(cr);
         cairo_translate(cr, 8, 9.5);
         cairo_scale(cr, 1, 1.3);
         cairo_arc(cr, 0, 0, 4, 0, 2 * M_PI);
         cairo_restore(cr);
         p.FillStroke(kRed, Darker(kRed, 0.4), 0.9);
         cairo_new_path(cr);
         p.Circle(8, 3.6, 2.4);
         p.FillStroke(p.c().line, p.c().line, 0.5);
         cairo_new_path(cr);
         p.Line(8, 5.5, 8, 14.5, Darker(kRed, 0.4), 0.8);
       }},
      {"envelope",
       [](const Pen& p) {
         p.Round(1, 3.5, 14, 9.5, 1);
         p.FillStroke(p.c().paper, p.c().line, 1);
         cairo_new_path(p.cr());
         cairo_move_to(p.cr(), 1.5, 4);
         cairo_line_to(p.cr(), 8, 9);
         cairo_line_to(p.cr(), 14.5, 4);
         p.Stroke(p.c().body, 1.3);
       }},
      {"folder", [](const Pen& p) { Folder(p, 1, 2, 14, 12, p.c().body); }},
      {"folderOpen",
       [](const Pen& p) {
         Folder(p, 1, 2.5, 14, 11, p.c().body);
         for (int i = 0; i < 3; ++i) {
           p.Circle(4.8 + i * 3.2, 10, 0.9);
           p.Fill(kWhite);
           cairo_new_path(p.cr());
         }
       }},
      {"folderAdd",
       [](const Pen& p) {
         Folder(p, 0.5, 1.5, 13, 11, p.c().body);
         PlusBadge(p);
       }},
      {"folderEdit",
       [](const Pen& p) {
         Folder(p, 0.5, 1.5, 13, 11, p.c().body);
         Pencil(p);
       }},
      {"rules",
       [](const Pen& p) {
         Sheet(p, 2.5, 1, 11, 14);
         Lines(p, 4.5, 5, 7, 4, 2.4);
         Coin(p, 12, 12, 3.2);
       }},
      {"warning",
       [](const Pen& p) {
         cairo_set_line_join(p.cr(), CAIRO_LINE_JOIN_ROUND);
         p.Poly({8, 1.5, 15, 14, 1, 14});
         p.FillStroke(kGold, kGoldDeep, 1.2);
         cairo_new_path(p.cr());
         p.Line(8, 5.8, 8, 9.8, p.c().line, 1.8);
         p.Circle(8, 12, 0.95);
         p.Fill(p.c().line);
         cairo_new_path(p.cr());
       }},
      {"help",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         p.Circle(8, 8, 6.8);
         p.FillStroke(kWhite, p.c().line, 0.9);
         cairo_new_path(cr);
         for (int i = 0; i < 4; ++i) {
           cairo_new_path(cr);
           cairo_arc(cr, 8, 8, 5, i * M_PI / 2 - 0.45, i * M_PI / 2 + 0.45);
           p.Stroke(kRed, 3.2);
         }
         p.Circle(8, 8, 2.6);
         p.FillStroke(p.c().paper, p.c().line, 0.9);
         cairo_new_path(cr);
       }},
      {"ledger",
       [](const Pen& p) {
         Sheet(p, 2.5, 1, 11, 14);
         for (int i = 0; i < 4; ++i) {
           p.Line(4.5, 4.5 + i * 2.6, 8.5, 4.5 + i * 2.6, p.c().line, 0.9);
           p.Line(10, 4.5 + i * 2.6, 11.5, 4.5 + i * 2.6, i % 2 ? kRed : kGreen, 1.1);
         }
       }},
      {"eraser",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         cairo_save(cr);
         cairo_translate(cr, 8, 8);
         cairo_rotate(cr, -M_PI / 4);
         p.Round(-6, -3, 12, 6, 1.2);
         p.FillStroke(FromBytes(240, 128, 150), Darker(FromBytes(240, 128, 150), 0.45), 0.9);
         cairo_new_path(cr);
         p.Round(-6, -3, 4.5, 6, 1.2);
         p.FillStroke(p.c().paper, Darker(FromBytes(240, 128, 150), 0.45), 0.9);
         cairo_new_path(cr);
         cairo_restore(cr);
         p.Line(3, 14.5, 14, 14.5, p.c().line, 0.9);
       }},
      {"trash",
       [](const Pen& p) {
         p.Poly({3.5, 4.5, 12.5, 4.5, 11.5, 15, 4.5, 15});
         p.FillStroke(p.c().paper, p.c().line, 1);
         cairo_new_path(p.cr());
         p.Round(2, 2.5, 12, 2, 0.6);
         p.FillStroke(p.c().body, p.c().line, 0.9);
         cairo_new_path(p.cr());
         for (double x : {6.0, 8.0, 10.0}) p.Line(x, 6.8, x, 12.8, p.c().line, 0.8);
       }},
      {"clock", [](const Pen& p) { ClockFace(p, 8, 8, 6.6); }},
      {"crossBadge", [](const Pen& p) { CrossBadge(p); }},
      {"searchHistory",
       [](const Pen& p) {
         Magnifier(p, 6, 6, 4.2, Lighter(p.c().body, 0.55));
         ClockFace(p, 11.5, 11.5, 3.8);
       }},
      {"browseHistory",
       [](const Pen& p) {
         Globe(p, 6.5, 6.5, 5.4);
         ClockFace(p, 11.5, 11.5, 3.8);
       }},
      {"downloadHistory",
       [](const Pen& p) {
         Arrow(p, 6, 1, 11, true, kGreen);
         ClockFace(p, 11.5, 11.5, 3.8);
       }},
      {"uploadLog",
       [](const Pen& p) {
         Sheet(p, 1.5, 1, 10, 14);
         Lines(p, 3.5, 5, 5.5, 4, 2.5);
         Arrow(p, 12, 5, 15, false, FromBytes(60, 130, 220));
       }},
      {"swatch",
       [](const Pen& p) {
         p.Round(1.5, 1.5, 13, 13, 3);
         p.FillStroke(p.c().body, p.c().line, 1);
         cairo_new_path(p.cr());
         p.Round(4, 4, 8, 4, 1.5);
         p.Fill(WithAlpha(kWhite, 0.55));
         cairo_new_path(p.cr());
       }},
      {"windowShow",
       [](const Pen& p) {
         Window(p, 1.5, 2, 13, 11.5);
         p.Line(5, 9, 11, 9, kGreen, 1.6);
         p.Line(8, 6, 8, 12, kGreen, 1.6);
       }},
      {"windowHide",
       [](const Pen& p) {
         Window(p, 1.5, 2, 13, 11.5);
         p.Line(5, 9, 11, 9, kRed, 1.6);
       }},
      {"windowRestore",
       [](const Pen& p) {
         Window(p, 4.5, 1.5, 10, 8.5);
         Window(p, 1.5, 6, 10, 8.5);
       }},
      {"chevronDown",
       [](const Pen& p) {
         cairo_move_to(p.cr(), 4, 6);
         cairo_line_to(p.cr(), 8, 10);
         cairo_line_to(p.cr(), 12, 6);
         p.Stroke(p.c().line, 1.8);
       }},
      {"chevronUp",
       [](const Pen& p) {
         cairo_move_to(p.cr(), 4, 10);
         cairo_line_to(p.cr(), 8, 6);
         cairo_line_to(p.cr(), 12, 10);
         p.Stroke(p.c().line, 1.8);
       }},
  };
  return glyphs;
}

}  // namespace

void DrawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, const GlyphColours& colours) {
  const auto& glyphs = Glyphs();
  const auto it = glyphs.find(name);
  if (it == glyphs.end()) throw std::runtime_error("unknown glyph " + name);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / 16.0, size / 16.0);
  cairo_new_path(cr);
  it->second(Pen(cr, colours));
  cairo_restore(cr);
}

std::vector<std::string> GlyphNames() {
  std::vector<std::string> names;
  for (const auto& [name, fn] : Glyphs()) names.push_back(name);
  return names;
}

}  // namespace assets
