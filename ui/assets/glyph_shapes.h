#pragma once
// The shapes that several glyphs are made of: people, folders, sheets, badges, tools, faces of
// clocks and globes, arrows and the logo. Each draws on the glyph's 16-unit grid with its pen.

#include "ui/assets/glyph_pen.h"

namespace assets::glyph {

void Person(const Pen& p, double cx, double top, double scale, const Rgba& body);
void Folder(const Pen& p, double x, double y, double w, double h, const Rgba& body);
void Sheet(const Pen& p, double x, double y, double w, double h);
void Badge(const Pen& p, const Rgba& colour);
void PlusBadge(const Pen& p);
void CrossBadge(const Pen& p);
void Pencil(const Pen& p);
void Magnifier(const Pen& p, double cx, double cy, double r, const Rgba& glass);
void ClockFace(const Pen& p, double cx, double cy, double r);
void Arrow(const Pen& p, double cx, double top, double bottom, bool down, const Rgba& colour);
void Window(const Pen& p, double x, double y, double w, double h);
void Star(const Pen& p, double cx, double cy, double r, const Rgba& fill);
void Globe(const Pen& p, double cx, double cy, double r);
void Bubble(const Pen& p, double x, double y, double w, double h, const Rgba& fill, bool tailLeft);
void Gear(const Pen& p, double cx, double cy, double r, const Rgba& fill);
void CircleArrows(const Pen& p, double cx, double cy, double r, const Rgba& colour);
void Coin(const Pen& p, double cx, double cy, double r);
void Lines(const Pen& p, double x, double y, double w, int count, double gap);
void Logo(const Pen& p, bool dim);

}  // namespace assets::glyph
