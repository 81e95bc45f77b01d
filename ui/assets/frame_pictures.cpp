// Pictures of "frame\": the main window's frame. The title strip is 30 rows of the skin's title
// band with the logo and the product name at its left; the band below it (78 rows) carries the
// search row and deepens into the button bar; 4-pixel sides; a 21-row bottom bar in the title
// colours; and the edit fields' margin.

#include <stdexcept>

#include "ui/assets/glyphs.h"
#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

constexpr int kTitle = 30;

Rgba SideColumn(const SkinPalette& p, int fromOutside) {
  switch (fromOutside) {
    case 0:
      return p.Tone(0.30);
    case 1:
      return p.Tone(0.50);
    case 2:
      return p.Tone(0.58);
    default:
      return p.Tone(0.80, 0.7);
  }
}

Rgba BarRow(const SkinPalette& p, int row, int height) {
  if (row == 0) return p.Tone(0.66);
  if (row == height - 1) return p.Tone(0.30);
  return Mix(p.Tone(0.50), p.Tone(0.40), (row - 1.0) / std::max(1, height - 3));
}

void Wordmark(cairo_t* cr, const SkinPalette& p, double x) {
  TextStyle light;
  light.family = "Liberation Sans";
  light.pixelSize = 16;
  light.colour = {1, 1, 1, 0.92};
  TextStyle bold = light;
  bold.weight = 700;
  bold.colour = {1, 1, 1, 1};
  const Rgba shadow = WithAlpha(p.Tone(0.20), 0.55);
  const double w1 = TextWidth(cr, "Orvik", light);
  const double w2 = TextWidth(cr, "Vorn", bold);
  DrawTextWithShadow(cr, "Orvik", x, 0, w1, kTitle, light, shadow);
  DrawTextWithShadow(cr, "Vorn", x + w1 + 1, 0, w2, kTitle, bold, shadow);
}

void Piece(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  const std::string part = job.entry.Option("part");
  const int w = pic.width();
  const int h = pic.height();
  if (part == "topLeft" || part == "titleText" || part == "topMid" || part == "topRight") {
    p.FillTitle(cr, 0, 0, w, h, 0, kTitle);
    if (part == "topLeft") {
      PixelLine(cr, 0, 0, 0, h - 1, p.Tone(0.30));
      DrawGlyph(cr, "logo", 12, 7, 17, SkinGlyphColours(p));
    } else if (part == "titleText") {
      Wordmark(cr, p, 3);
    } else if (part == "topRight") {
      PixelLine(cr, w - 1, 0, w - 1, h - 1, p.Tone(0.30));
    }
  } else if (part == "left" || part == "right") {
    for (int i = 0; i < w; ++i) FillRect(cr, part == "left" ? i : w - 1 - i, 0, 1, h, SideColumn(p, i));
  } else if (part == "back") {
    for (int y = 0; y < h; ++y) FillRect(cr, 0, y, w, 1, TopBandRow(p, y));
  } else if (part == "bottom" || part == "bottomLeft" || part == "bottomRight") {
    for (int y = 0; y < h; ++y) FillRect(cr, 0, y, w, 1, BarRow(p, y, h));
    if (part != "bottom")
      PixelLine(cr, part == "bottomLeft" ? 0 : w - 1, 0, part == "bottomLeft" ? 0 : w - 1, h - 1, p.Tone(0.30));
  } else if (part == "editMargin") {
    FillRect(cr, 0, 0, w, h, p.Entry(kComboBoxBorderColor));
  } else {
    throw std::runtime_error("unknown frame part " + part);
  }
}

}  // namespace

void AddFramePainters(PainterRegistry& registry) { registry.AddPicture("frame.piece", Piece); }

}  // namespace assets
