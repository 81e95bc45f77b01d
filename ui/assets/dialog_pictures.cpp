// Pictures of "dialog\": the eight frame pieces of the skinned dialogs (a 32-row title band,
// 5-pixel sides, a 6-row foot), the caption bar with its buttons, the message pop-up's
// background, the About box's assistant, the wealth dialog's coins, the download states and the
// message box's advertising strip.

#include <cmath>
#include <stdexcept>

#include "ui/assets/glyphs.h"
#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

constexpr int kBand = 32;  // rows of the dialogs' title band

// The side border from the outside in.
Rgba SideColumn(const SkinPalette& p, int i, int width) {
  if (i == 0) return p.Tone(0.30);
  if (i == width - 1) return p.Tone(0.80, 0.7);
  return Mix(p.Tone(0.48), p.Tone(0.58), (i - 1.0) / std::max(1, width - 3));
}

void FramePiece(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  const std::string part = job.entry.Option("part");
  const int w = pic.width();
  const int h = pic.height();
  if (part == "topLeft" || part == "topMid" || part == "topRight") {
    p.FillTitle(cr, 0, 0, w, h, 0, kBand);
    if (part == "topLeft") {
      DrawGlyph(cr, "logo", 14, 8, 16, SkinGlyphColours(p));
      PixelLine(cr, 0, 0, 0, h - 1, p.Tone(0.30));
    }
    if (part == "topRight") PixelLine(cr, w - 1, 0, w - 1, h - 1, p.Tone(0.30));
  } else if (part == "left" || part == "right") {
    for (int i = 0; i < w; ++i) {
      const int x = part == "left" ? i : w - 1 - i;
      FillRect(cr, x, 0, 1, h, SideColumn(p, i, w));
    }
  } else if (part == "bottom" || part == "bottomLeft" || part == "bottomRight") {
    for (int i = 0; i < h; ++i) FillRect(cr, 0, h - 1 - i, w, 1, SideColumn(p, i, h));
    // The corner pieces carry the side columns down to the foot's outer line.
    const int side = 5;
    for (int i = 0; i < side && (part != "bottom"); ++i) {
      const int x = part == "bottomLeft" ? i : w - 1 - i;
      for (int y = 0; y < h; ++y) {
        const int fromFoot = h - 1 - y;
        if (fromFoot > i) FillRect(cr, x, y, 1, 1, SideColumn(p, i, side));
      }
    }
  } else {
    throw std::runtime_error("unknown dialog frame part " + part);
  }
}

void CaptionBack(Picture& pic, const PaintJob& job) {
  job.skin().FillTitle(pic.cr(), 0, 0, pic.width(), pic.height(), 0, kBand);
}

void CaptionButton(Picture& pic, const PaintJob& job) {
  DrawCaptionButton(pic, job.skin(), job.entry.Option("glyph"), StateOf(job.entry), 4, kBand);
}

// The notification pop-up: a pale title band (its title is drawn in dark blue) over a light body.
void Popup(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  const int w = pic.width();
  const int h = pic.height();
  FillVertical(cr, 0, 0, w, h, {{0, {1, 1, 1, 1}}, {0.6, Lighter(p.Tone(0.95, 0.6), 0.4)}, {1, p.Tone(0.92, 0.7)}});
  FillVertical(cr, 0, 0, w, 21, {{0, p.Tone(0.92, 0.8)}, {1, p.Tone(0.85, 0.8)}});
  PixelLine(cr, 0, 21, w - 1, 21, p.Tone(0.70, 0.8));
  PixelLine(cr, 0, 22, w - 1, 22, {1, 1, 1, 0.8});
  DrawGlyph(cr, "logo", 9, 3, 15, SkinGlyphColours(p));
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  SetColour(cr, p.Tone(0.42));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  PixelLine(cr, 1, 1, w - 2, 1, {1, 1, 1, 0.7});
}

// The assistant: a round, friendly figure in the skin's colours with the logo's antennae.
void Mascot(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  pic.SetBackdrop(p.Entry(kBkColor));
  FillRect(cr, 0, 0, pic.width(), pic.height(), p.Entry(kBkColor));
  const double cx = 40;
  const double cy = 46;
  // Shadow.
  cairo_save(cr);
  cairo_translate(cr, cx, 75);
  cairo_scale(cr, 1, 0.22);
  cairo_arc(cr, 0, 0, 22, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColour(cr, {0, 0, 0, 0.12});
  cairo_fill(cr);
  // Antennae.
  for (int side : {-1, 1}) {
    cairo_move_to(cr, cx + side * 8, cy - 22);
    cairo_line_to(cr, cx + side * 14, cy - 36);
    SetColour(cr, p.Tone(0.30));
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_arc(cr, cx + side * 14, cy - 36, 3.2, 0, 2 * M_PI);
    SetColour(cr, p.Tone(0.55));
    cairo_fill(cr);
  }
  // Body.
  cairo_arc(cr, cx, cy, 27, 0, 2 * M_PI);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 9, cy - 11, 3, cx, cy, 28);
  const Rgba hi = p.Tone(0.78);
  const Rgba lo = p.Tone(0.45);
  cairo_pattern_add_color_stop_rgb(g, 0, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColour(cr, p.Tone(0.28));
  cairo_set_line_width(cr, 1.4);
  cairo_stroke(cr);
  // Face plate, eyes and smile.
  cairo_save(cr);
  cairo_translate(cr, cx, cy + 2);
  cairo_scale(cr, 1.25, 1);
  cairo_arc(cr, 0, 0, 15, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColour(cr, {1, 1, 1, 0.95});
  cairo_fill(cr);
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * 7.5, cy - 1, 3.6, 0, 2 * M_PI);
    SetColour(cr, p.Tone(0.22));
    cairo_fill(cr);
    cairo_arc(cr, cx + side * 7.5 + 1.2, cy - 2.2, 1.2, 0, 2 * M_PI);
    SetColour(cr, {1, 1, 1, 1});
    cairo_fill(cr);
  }
  cairo_arc(cr, cx, cy + 4, 6.5, 0.2 * M_PI, 0.8 * M_PI);
  SetColour(cr, p.Tone(0.22));
  cairo_set_line_width(cr, 1.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  for (int side : {-1, 1}) {
    cairo_arc(cr, cx + side * 14, cy + 5, 2.6, 0, 2 * M_PI);
    SetColour(cr, FromBytes(255, 150, 160, 0.6));
    cairo_fill(cr);
  }
}

// The message box's advertising strip, a still picture: a soft band in the skin's tones with
// the logo, the product's name and its three verbs, and light arcs for movement.
void FlashStrip(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  const double w = pic.width();
  const double h = pic.height();
  RoundedRectPath(cr, 0.5, 0.5, w - 1, h - 1, 5);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  FillHorizontal(cr, 0, 0, w, h, {{0, p.Tone(0.52)}, {0.55, p.Tone(0.66, 0.9)}, {1, p.Tone(0.86, 0.8)}});
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, w * (0.62 + 0.12 * i), h * 2.2, h * (2.0 + 0.35 * i), 0, 2 * M_PI);
    SetColour(cr, {1, 1, 1, 0.10});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
  }
  FillVertical(cr, 0, 0, w, h / 2, {{0, {1, 1, 1, 0.22}}, {1, {1, 1, 1, 0.04}}});
  cairo_restore(cr);
  SetColour(cr, p.Tone(0.38));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  DrawGlyph(cr, "logo", 10, (h - 24) / 2, 24, SkinGlyphColours(p));
  TextStyle name;
  name.pixelSize = 17;
  name.weight = 700;
  name.colour = {1, 1, 1, 1};
  const double nameWidth = TextWidth(cr, "OrvikVorn", name);
  DrawTextWithShadow(cr, "OrvikVorn", 42, 0, nameWidth, h, name, WithAlpha(p.Tone(0.25), 0.5));
  TextStyle verbs;
  verbs.pixelSize = 13;
  verbs.colour = p.Tone(0.22, 0.9);
  const std::string slogan = "共享 · 搜索 · 下载";
  const double sloganWidth = TextWidth(cr, slogan, verbs);
  DrawText(cr, slogan, w - sloganWidth - 14, 0, sloganWidth, h, verbs);
}

void Wealth(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  FillRect(cr, 0, 0, pic.width(), pic.height(), p.Entry(kBkColor));
  DrawGlyph(cr, "coins", 2, 2, 44, SkinGlyphColours(p));
}

// The download states, in the order the download list numbers them.
void TaskState(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  FillRect(cr, 0, 0, 12, 12, p.Entry(kListBkColor));
  const int n = job.entry.IntOption("n", 0);
  const Rgba green = FromBytes(40, 160, 72);
  const Rgba red = FromBytes(214, 58, 58);
  const Rgba amber = FromBytes(232, 150, 20);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  auto disc = [&](const Rgba& c) {
    cairo_arc(cr, 6, 6, 5.3, 0, 2 * M_PI);
    SetColour(cr, c);
    cairo_fill(cr);
  };
  auto white = [&](double width) {
    SetColour(cr, {1, 1, 1, 1});
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  };
  switch (n) {
    case 0:  // added: a clock
      disc(p.Tone(0.50));
      cairo_move_to(cr, 6, 2.8);
      cairo_line_to(cr, 6, 6);
      cairo_line_to(cr, 8.5, 7.2);
      white(1.3);
      break;
    case 1:  // queued: three dots
      disc(p.Tone(0.62));
      for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, 3.4 + i * 2.6, 6, 0.95, 0, 2 * M_PI);
        SetColour(cr, {1, 1, 1, 1});
        cairo_fill(cr);
      }
      break;
    case 2:  // downloading: an arrow down
      disc(green);
      cairo_move_to(cr, 6, 2.6);
      cairo_line_to(cr, 6, 8.8);
      cairo_move_to(cr, 3.4, 6.4);
      cairo_line_to(cr, 6, 9);
      cairo_line_to(cr, 8.6, 6.4);
      white(1.5);
      break;
    case 3:  // complete: a check
      disc(green);
      cairo_move_to(cr, 3.2, 6.2);
      cairo_line_to(cr, 5.2, 8.2);
      cairo_line_to(cr, 8.9, 4);
      white(1.6);
      break;
    case 4:  // needs a look: an exclamation mark
      disc(amber);
      cairo_move_to(cr, 6, 2.8);
      cairo_line_to(cr, 6, 6.6);
      white(1.6);
      cairo_arc(cr, 6, 8.9, 0.95, 0, 2 * M_PI);
      SetColour(cr, {1, 1, 1, 1});
      cairo_fill(cr);
      break;
    default:  // stopped or failed: a cross
      disc(red);
      cairo_move_to(cr, 3.8, 3.8);
      cairo_line_to(cr, 8.2, 8.2);
      cairo_move_to(cr, 8.2, 3.8);
      cairo_line_to(cr, 3.8, 8.2);
      white(1.5);
      break;
  }
}

}  // namespace

void AddDialogPainters(PainterRegistry& registry) {
  registry.AddPicture("dialog.frame", FramePiece);
  registry.AddPicture("dialog.captionBack", CaptionBack);
  registry.AddPicture("dialog.caption", CaptionButton);
  registry.AddPicture("dialog.popup", Popup);
  registry.AddPicture("dialog.mascot", Mascot);
  registry.AddPicture("dialog.wealth", Wealth);
  registry.AddPicture("dialog.flashStrip", FlashStrip);
  registry.AddPicture("dialog.taskState", TaskState);
}

}  // namespace assets
