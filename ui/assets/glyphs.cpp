/*
 * Keeps a table from glyph name to drawing function and paints one entry on request. Six Add
 * functions fill the table by theme; Glyphs() builds it on the first call and hands out the same
 * one afterwards. DrawGlyph looks a name up, maps the 16-unit grid onto the target square and runs
 * the function with a pen on the caller's cairo context. Within a glyph later shapes cover earlier
 * ones, so the order of calls is part of the picture. The path belongs to the context too, so it
 * has to be empty before a new shape starts.
 */
#include "ui/assets/glyphs.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "ui/assets/glyph_shapes.h"

namespace assets {
namespace {

using namespace glyph;

using GlyphFn = std::function<void(const Pen&)>;
using GlyphTable = std::map<std::string, GlyphFn>;

// The user, the log-in and the account.
void AddAccountGlyphs(GlyphTable& glyphs) {
  // insert keeps the entry that is already there, so a name repeated here or in a later group is
  // dropped without an error and the first function stays in use.
  glyphs.insert({
      {"logo", [](const Pen& p) { Logo(p, false); }},
      {"logoDim", [](const Pen& p) { Logo(p, true); }},
      {"person", [](const Pen& p) { Person(p, 8, 1.5, 1.1, p.c().body); }},
      {"people",
       [](const Pen& p) {
         // The rear person goes first: the one at x 6 starts 1.5 units lower and is painted over
         // it.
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
         // Empties the path between the shapes; an outline still in it would be painted again with
         // the next colour.
         cairo_new_path(cr);
         p.Circle(5, 6, 1.2);
         // The hole in the key's bow is painted in the paper colour, not cut out, so the
         // background doesn't show through it.
         p.Fill(p.c().paper);
         cairo_new_path(cr);
         // The shaft starts at (7.6, 8), about 3.3 units from the bow's centre and so inside its
         // radius of 3.6, which leaves no gap at the join. The last points step back by 1.2 units
         // at a time and form the key's teeth.
         p.Poly({7.6,  8,  9,    6.8,  15,   12.8, 15,   14.6, 13.2, 14.6,
                 12.6, 14, 12.6, 12.8, 11.4, 12.8, 11.4, 11.6, 10.2, 11.6});
         p.FillStroke(kGold, kGoldDeep, 0.9);
         cairo_new_path(cr);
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
         // The centres lie about 6 units apart and the radii add up to 9.2, so the second coin
         // overlaps the first.
         Coin(p, 6, 10, 4.6);
         Coin(p, 10.5, 6, 4.6);
       }},
  });
}

// The program's own commands: restart, power, settings, windows and menus.
void AddControlGlyphs(GlyphTable& glyphs) {
  glyphs.insert({
      {"restart", [](const Pen& p) { CircleArrows(p, 8, 8, 5.2, Mix(p.c().body, p.c().line, 0.35)); }},
      {"power",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         // Cairo's angles run clockwise on a y axis that points down, so -M_PI / 2 is the top.
         // Starting 0.7 radians after it and ending 0.7 before it leaves a gap of 1.4 radians,
         // about 80 degrees, for the upright bar.
         cairo_arc(cr, 8, 8.6, 5.6, -M_PI / 2 + 0.7, 3 * M_PI / 2 - 0.7);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
         p.Stroke(kRed, 2);
         // The cap style stays on the context until it is changed, so it goes back to butt before
         // the bar is drawn.
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
         p.Line(8, 1.6, 8, 8, kRed, 2);
       }},
      {"gear", [](const Pen& p) { Gear(p, 8, 8, 6.6, p.c().body); }},
      {"sliders",
       [](const Pen& p) {
         for (int i = 0; i < 3; ++i) {
           // The rows lie at y 3.5, 8 and 12.5, with their knobs at x 5, 10.5 and 8. Half the
           // knob's width of 3.6 is taken off on both axes to centre it on its rail, which is
           // drawn first so that the knob covers it.
           const double y = 3.5 + i * 4.5;
           const double knob = i == 1 ? 10.5 : (i == 0 ? 5 : 8);
           p.Line(2, y, 14, y, p.c().line, 1.2);
           p.Round(knob - 1.8, y - 1.8, 3.6, 3.6, 1);
           p.FillStroke(p.c().body, p.c().line, 0.8);
           cairo_new_path(p.cr());
         }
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
         // The upper right window comes first; the second one overlaps its lower left part and
         // looks nearer.
         Window(p, 4.5, 1.5, 10, 8.5);
         Window(p, 1.5, 6, 10, 8.5);
       }},
      {"chevronDown",
       [](const Pen& p) {
         // Needs no cairo_new_path of its own, as DrawGlyph empties the path just before it calls
         // the glyph. The two segments stay open, so the stroke draws no line across the top.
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
  });
}

// The network, its pages and its messages.
void AddNetworkGlyphs(GlyphTable& glyphs) {
  glyphs.insert({
      {"globe", [](const Pen& p) { Globe(p, 8, 8, 6.6); }},
      {"chat",
       [](const Pen& p) {
         Bubble(p, 5.5, 5, 9.5, 6.5, Lighter(p.c().body, 0.45), false);
         Bubble(p, 1, 1.5, 10, 7, p.c().body, true);
       }},
      {"seed",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         // The stem is drawn first so that the leaves lie over its upper end.
         p.Line(8, 15, 8, 7, FromBytes(70, 120, 40), 1.4);
         // A leaf is two curves, out to the tip at (2, 2.5) and back to the starting point, so the
         // outline meets itself without a closing line. The second leaf does the same from a point
         // 1.5 units higher.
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
         // Both pages share the spine at x 8 from y 3.5 to 14.5; a change to one page's spine
         // points has to be made in the other too.
         p.Poly({8, 3.5, 1.5, 2, 1.5, 13, 8, 14.5});
         p.FillStroke(p.c().paper, p.c().line, 0.9);
         cairo_new_path(cr);
         p.Poly({8, 3.5, 14.5, 2, 14.5, 13, 8, 14.5});
         p.FillStroke(Lighter(p.c().body, 0.55), p.c().line, 0.9);
         cairo_new_path(cr);
         // The text lines follow the slope of the page: its top edge falls 1.5 over 6.5 units,
         // about 0.23 per unit, and these fall 0.7 over 3, which is the same.
         p.Line(3.5, 5.5, 6.5, 6.2, p.c().line, 0.7);
         p.Line(3.5, 8, 6.5, 8.7, p.c().line, 0.7);
         p.Line(3.5, 10.5, 6.5, 11.2, p.c().line, 0.7);
       }},
      {"tv",
       [](const Pen& p) {
         p.Round(1, 3, 14, 9.5, 1.5);
         p.FillStroke(p.c().line, p.c().line, 1);
         cairo_new_path(p.cr());
         // The screen leaves a frame of 1.5 units on all four sides of the case: 2.5 to 13.5
         // across within 1 to 15, and 4.5 to 11 down within 3 to 12.5.
         FillVertical(p.cr(), 2.5, 4.5, 11, 6.5, {{0, Lighter(p.c().body, 0.5)}, {1, p.c().body}});
         p.Line(5, 14.5, 11, 14.5, p.c().line, 1.4);
         p.Line(6, 1, 8, 3, p.c().line, 0.8);
         p.Line(10, 1, 8, 3, p.c().line, 0.8);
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
  });
}

// Questions, notices and reports.
void AddNoticeGlyphs(GlyphTable& glyphs) {
  glyphs.insert({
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
         // The box from 1 to 15 on both axes has its middle at (8, 8), the centre of the disc.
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
      {"warning",
       [](const Pen& p) {
         // Cairo reads the join style when it strokes, so this has to come before FillStroke. It
         // stays set until DrawGlyph restores the context.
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
         // Four red arcs, centred on the right, bottom, left and top, each 0.9 radians or about 52
         // degrees long. At radius 5 a stroke 3.2 wide covers 3.4 to 6.6, which stays inside the
         // white disc of 6.8.
         for (int i = 0; i < 4; ++i) {
           // cairo_arc joins a current point to the start of the arc with a straight line, so the
           // path must be empty before each quarter.
           cairo_new_path(cr);
           cairo_arc(cr, 8, 8, 5, i * M_PI / 2 - 0.45, i * M_PI / 2 + 0.45);
           p.Stroke(kRed, 3.2);
         }
         p.Circle(8, 8, 2.6);
         p.FillStroke(p.c().paper, p.c().line, 0.9);
         cairo_new_path(cr);
       }},
      {"bug",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         // The legs run right across and are drawn before the body, which hides their middle and
         // leaves the ends showing.
         for (double y : {6.5, 9.5, 12.5}) {
           p.Line(2, y - 1, 14, y + 0.5, p.c().line, 0.9);
         }
         // The stretch applies only while the path is built: a circle of radius 4 becomes an
         // ellipse 4 by 5.2. The path survives cairo_restore, and stroking after it keeps the
         // outline equally thick all round.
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
  });
}

// Folders, sheets and what cleans them up.
void AddFileGlyphs(GlyphTable& glyphs) {
  glyphs.insert({
      {"folder", [](const Pen& p) { Folder(p, 1, 2, 14, 12, p.c().body); }},
      {"folderOpen",
       [](const Pen& p) {
         Folder(p, 1, 2.5, 14, 11, p.c().body);
         for (int i = 0; i < 3; ++i) {
           // The dots fall at x 4.8, 8 and 11.2, evenly about the middle of the folder.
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
      {"ledger",
       [](const Pen& p) {
         Sheet(p, 2.5, 1, 11, 14);
         for (int i = 0; i < 4; ++i) {
           p.Line(4.5, 4.5 + i * 2.6, 8.5, 4.5 + i * 2.6, p.c().line, 0.9);
           // Even rows get a green amount and odd rows a red one, at y 4.5, 7.1, 9.7 and 12.3.
           p.Line(10, 4.5 + i * 2.6, 11.5, 4.5 + i * 2.6, i % 2 ? kRed : kGreen, 1.1);
         }
       }},
      {"eraser",
       [](const Pen& p) {
         cairo_t* cr = p.cr();
         cairo_save(cr);
         // The eraser is laid out flat around the origin, then turned by 45 degrees and moved to
         // the centre. The negative angle lifts the right end, so the paper-coloured part at the
         // left ends up at the lower left.
         cairo_translate(cr, 8, 8);
         cairo_rotate(cr, -M_PI / 4);
         p.Round(-6, -3, 12, 6, 1.2);
         p.FillStroke(FromBytes(240, 128, 150), Darker(FromBytes(240, 128, 150), 0.45), 0.9);
         cairo_new_path(cr);
         p.Round(-6, -3, 4.5, 6, 1.2);
         p.FillStroke(p.c().paper, Darker(FromBytes(240, 128, 150), 0.45), 0.9);
         cairo_new_path(cr);
         // Must come before the ground line, which would otherwise be turned and moved along with
         // the eraser.
         cairo_restore(cr);
         p.Line(3, 14.5, 14, 14.5, p.c().line, 0.9);
       }},
      {"trash",
       [](const Pen& p) {
         p.Poly({3.5, 4.5, 12.5, 4.5, 11.5, 15, 4.5, 15});
         p.FillStroke(p.c().paper, p.c().line, 1);
         cairo_new_path(p.cr());
         // The lid is wider than the can and painted after it, so it covers the can's top edge.
         p.Round(2, 2.5, 12, 2, 0.6);
         p.FillStroke(p.c().body, p.c().line, 0.9);
         cairo_new_path(p.cr());
         for (double x : {6.0, 8.0, 10.0}) p.Line(x, 6.8, x, 12.8, p.c().line, 0.8);
       }},
  });
}

// Transfers and their history.
void AddTransferGlyphs(GlyphTable& glyphs) {
  glyphs.insert({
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
      {"clock", [](const Pen& p) { ClockFace(p, 8, 8, 6.6); }},
      {"crossBadge", [](const Pen& p) { CrossBadge(p); }},
      {"searchHistory",
       [](const Pen& p) {
         Magnifier(p, 6, 6, 4.2, Lighter(p.c().body, 0.55));
         // The history glyphs share this small clock, drawn last so that it covers the lower right
         // of the main picture. Keep its position and radius equal in all three.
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
  });
}

const GlyphTable& Glyphs() {
  // A local static is built once, on the first call, and C++ makes other threads wait until that
  // is done. The table is const afterwards, so the reference stays valid while the program runs.
  static const GlyphTable glyphs = [] {
    GlyphTable table;
    AddAccountGlyphs(table);
    AddControlGlyphs(table);
    AddNetworkGlyphs(table);
    AddNoticeGlyphs(table);
    AddFileGlyphs(table);
    AddTransferGlyphs(table);
    return table;
  }();
  return glyphs;
}

}  // namespace

void DrawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, const GlyphColours& colours) {
  const auto& glyphs = Glyphs();
  const auto it = glyphs.find(name);
  // The lookup comes before any change to the context, so an unknown name leaves cr as it was.
  if (it == glyphs.end()) throw std::runtime_error("unknown glyph " + name);
  cairo_save(cr);
  // Moves before scaling, so x and y count in the caller's units. With size 32 the factor is 2:
  // grid point (8, 8) lands at x + 16, y + 16, and a line of width 1 becomes 2 wide. size must not
  // be 0, as cairo rejects such a scale and puts the context into an error state.
  cairo_translate(cr, x, y);
  cairo_scale(cr, size / 16.0, size / 16.0);
  // cairo_save doesn't set the path aside, so an outline left by the caller would be painted with
  // the first shape.
  cairo_new_path(cr);
  // The pen is a temporary that ends with this call; a glyph function must not keep a reference to
  // it.
  it->second(Pen(cr, colours));
  // Undoes the transform and the caps, joins and colours the glyph set, but not the path.
  cairo_restore(cr);
}

std::vector<std::string> GlyphNames() {
  std::vector<std::string> names;
  // The names come out in the map's sorted order, not in the order of the groups above.
  for (const auto& [name, fn] : Glyphs()) names.push_back(name);
  return names;
}

}  // namespace assets
