// Pictures of "fileIcon\": the file lists' icons, one per file category and one for folders,
// small (16 x 16) and large (32 x 32), drawn on a 16-unit grid. A file is a sheet with a folded
// corner in the skin's lines and an emblem of its kind in a colour of its own (the same in every
// skin, so a kind is known at a glance); a folder is the skin's folder. Black is transparent;
// edges are smoothed against the list background.

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

const Rgba kWhite = {1, 1, 1, 1};

struct Ink {
  Rgba line;   // outlines
  Rgba paper;  // the sheet
  Rgba fold;   // the folded corner
  Rgba body;   // the folder
};

void Path(cairo_t* cr, std::initializer_list<double> xy) {
  auto it = xy.begin();
  cairo_move_to(cr, it[0], it[1]);
  for (size_t i = 2; i + 1 < xy.size(); i += 2) cairo_line_to(cr, it[i], it[i + 1]);
  cairo_close_path(cr);
}

void FillStroke(cairo_t* cr, const Rgba& fill, const Rgba& line, double width) {
  SetColour(cr, fill);
  cairo_fill_preserve(cr);
  SetColour(cr, line);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
}

// The sheet every file icon stands on: 11 wide, 14 high, its top-right corner folded.
void Sheet(cairo_t* cr, const Ink& ink) {
  Path(cr, {2.5, 1.5, 10, 1.5, 13.5, 5, 13.5, 14.5, 2.5, 14.5});
  FillStroke(cr, ink.paper, ink.line, 0.9);
  Path(cr, {10, 1.5, 10, 5, 13.5, 5});
  FillStroke(cr, ink.fold, ink.line, 0.7);
}

// A plate of the emblem's colour low on the sheet.
void Plate(cairo_t* cr, const Rgba& colour) {
  RoundedRectPath(cr, 4, 7, 8, 6, 1);
  SetColour(cr, colour);
  cairo_fill(cr);
}

using Emblem = std::function<void(cairo_t*, const Ink&)>;

void FileEmblem(cairo_t* cr, const Ink& ink) {
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 4.5, 7.5 + 2.2 * i);
    cairo_line_to(cr, i == 2 ? 9 : 11.5, 7.5 + 2.2 * i);
  }
  SetColour(cr, Lighter(ink.line, 0.45));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void PictureEmblem(cairo_t* cr, const Ink&) {
  Plate(cr, FromBytes(120, 190, 235));
  Path(cr, {4, 13, 7, 9, 9, 11, 10.3, 10, 12, 13});
  SetColour(cr, FromBytes(46, 150, 70));
  cairo_fill(cr);
  Circle(cr, 10, 8.6, 1);
  SetColour(cr, FromBytes(250, 200, 40));
  cairo_fill(cr);
}

void MusicEmblem(cairo_t* cr, const Ink&) {
  const Rgba note = FromBytes(150, 70, 190);
  cairo_move_to(cr, 7.3, 12.2);
  cairo_line_to(cr, 7.3, 6.8);
  cairo_line_to(cr, 11.3, 6);
  cairo_line_to(cr, 11.3, 11.2);
  SetColour(cr, note);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (const double x : {6.1, 10.1}) {
    cairo_save(cr);
    cairo_translate(cr, x, x == 6.1 ? 12.4 : 11.4);
    cairo_scale(cr, 1.3, 1);
    Circle(cr, 0, 0, 1.05);
    cairo_restore(cr);
    SetColour(cr, note);
    cairo_fill(cr);
  }
}

void FilmEmblem(cairo_t* cr, const Ink&) {
  RoundedRectPath(cr, 3.6, 6.5, 8.8, 7, 0.8);
  SetColour(cr, FromBytes(56, 60, 72));
  cairo_fill(cr);
  for (int i = 0; i < 4; ++i) {
    for (const double y : {7.1, 12.1}) FillRect(cr, 4.4 + 2 * i, y, 1, 0.9, kWhite);
  }
  Path(cr, {7, 8.6, 7, 11.4, 9.6, 10});
  SetColour(cr, FromBytes(240, 176, 36));
  cairo_fill(cr);
}

void ArchiveEmblem(cairo_t* cr, const Ink&) {
  Plate(cr, FromBytes(214, 160, 70));
  // A zip running down the plate, with its pull.
  for (int i = 0; i < 3; ++i) FillRect(cr, i % 2 == 0 ? 7.2 : 8, 7 + i, 0.8, 1, FromBytes(90, 60, 20));
  RoundedRectPath(cr, 6.9, 10, 2.2, 2.5, 0.4);
  FillStroke(cr, FromBytes(250, 230, 170), FromBytes(90, 60, 20), 0.6);
}

void DocumentEmblem(cairo_t* cr, const Ink&) {
  const Rgba blue = FromBytes(40, 100, 200);
  FillRect(cr, 4.3, 6.6, 5, 1.3, blue);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 4.5, 9.3 + 1.7 * i);
    cairo_line_to(cr, i == 2 ? 9.5 : 11.5, 9.3 + 1.7 * i);
  }
  SetColour(cr, blue);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void ProgramEmblem(cairo_t* cr, const Ink&) {
  RoundedRectPath(cr, 3.8, 7, 8.4, 6, 0.6);
  FillStroke(cr, kWhite, FromBytes(60, 70, 90), 0.8);
  FillRect(cr, 4.2, 7.4, 7.6, 1.4, FromBytes(50, 120, 210));
  Path(cr, {5.6, 10, 7.6, 11, 5.6, 12});
  SetColour(cr, FromBytes(60, 70, 90));
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);
}

void SourceEmblem(cairo_t* cr, const Ink&) {
  const Rgba teal = FromBytes(20, 140, 130);
  cairo_move_to(cr, 6.4, 7.5);
  cairo_line_to(cr, 4.4, 10);
  cairo_line_to(cr, 6.4, 12.5);
  cairo_move_to(cr, 9.6, 7.5);
  cairo_line_to(cr, 11.6, 10);
  cairo_line_to(cr, 9.6, 12.5);
  cairo_move_to(cr, 8.7, 7.2);
  cairo_line_to(cr, 7.3, 12.8);
  SetColour(cr, teal);
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void WebPageEmblem(cairo_t* cr, const Ink&) {
  const Rgba sea = FromBytes(30, 120, 200);
  Circle(cr, 8, 10, 3.3);
  FillStroke(cr, FromBytes(200, 230, 250), sea, 0.8);
  cairo_save(cr);
  cairo_translate(cr, 8, 10);
  cairo_scale(cr, 0.45, 1);
  Circle(cr, 0, 0, 3.3);
  cairo_restore(cr);
  cairo_move_to(cr, 4.7, 10);
  cairo_line_to(cr, 11.3, 10);
  SetColour(cr, sea);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
}

const std::map<std::string, Emblem>& Emblems() {
  static const std::map<std::string, Emblem> emblems = {
      {"file", FileEmblem},       {"picture", PictureEmblem}, {"music", MusicEmblem},
      {"film", FilmEmblem},       {"archive", ArchiveEmblem}, {"document", DocumentEmblem},
      {"program", ProgramEmblem}, {"source", SourceEmblem},   {"webPage", WebPageEmblem},
  };
  return emblems;
}

void Folder(cairo_t* cr, const Ink& ink) {
  Path(cr, {1.5, 3, 6, 3, 7.5, 4.5, 14.5, 4.5, 14.5, 13.5, 1.5, 13.5});
  FillStroke(cr, Darker(ink.body, 0.08), ink.line, 0.9);
  RoundedRectPath(cr, 1.5, 6, 13, 7.5, 0.8);
  FillStroke(cr, Lighter(ink.body, 0.22), ink.line, 0.9);
  // A light edge along the front's top.
  cairo_move_to(cr, 2.3, 6.9);
  cairo_line_to(cr, 13.7, 6.9);
  SetColour(cr, WithAlpha(kWhite, 0.6));
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
}

void FileIcon(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  pic.SetKey(BlackKey());
  pic.SetBackdrop(p.Entry(kListBkColor));
  cairo_t* cr = pic.cr();
  Ink ink;
  ink.line = p.AccentDeep();
  ink.paper = Mix(kWhite, p.Tone(0.97, 0.4), 0.5);
  ink.fold = p.AccentPale();
  ink.body = p.Tone(0.62);
  cairo_save(cr);
  cairo_scale(cr, pic.width() / 16.0, pic.height() / 16.0);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const std::string kind = job.entry.Option("kind");
  if (kind == "folder") {
    Folder(cr, ink);
  } else {
    const auto it = Emblems().find(kind);
    if (it == Emblems().end()) throw std::runtime_error("unknown file icon kind " + kind);
    Sheet(cr, ink);
    it->second(cr, ink);
  }
  cairo_restore(cr);
}

}  // namespace

void AddFileIconPainters(PainterRegistry& registry) { registry.AddPicture("file.icon", FileIcon); }

}  // namespace assets
