#include "ui/assets/palette.h"

#include <algorithm>

namespace assets {

SkinColorTable ShippedSkinColors(SkinKind kind) {
  SkinColorTable table = BuiltInSkinColors(kind);
  if (kind == SkinKind::Sea) table[kLeftViewBkColor] = MakeColorRef(223, 249, 255);
  if (kind == SkinKind::Olive) {
    table[kBkColor] = MakeColorRef(242, 249, 242);
    table[kDldViewBkColor] = table[kBkColor];
    // The built-in greens are pale on the skin's light grounds (about 4:1, where sea and pink
    // read at 7:1 to 9:1); these keep the hue and read as well as the other skins.
    table[kTextColor] = MakeColorRef(52, 82, 50);
    table[kTabUnselTextColor] = MakeColorRef(64, 100, 56);
  }
  return table;
}

Rgba SkinPalette::Entry(int entry) const {
  const COLORREF c = table[entry];
  return FromBytes(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
}

Rgba SkinPalette::Tone(double lightness, double saturationScale) const {
  return FromHsl(hue, std::clamp(saturation * saturationScale, 0.0, 1.0), lightness);
}

Rgba SkinPalette::TitleRow(int row, int height) const {
  if (row <= 0) return Tone(0.62);
  if (row >= height - 1) return Tone(0.30);
  const double t = static_cast<double>(row - 1) / std::max(1, height - 3);
  return Mix(Tone(0.52), Tone(0.40), t);
}

void SkinPalette::FillTitle(cairo_t* cr, double x, double y, double w, int h, int firstRow, int bandHeight) const {
  for (int i = 0; i < h; ++i) FillRect(cr, x, y + i, w, 1, TitleRow(firstRow + i, bandHeight));
}

SkinPalette MakePalette(SkinKind kind) {
  SkinPalette p;
  p.kind = kind;
  p.name = SkinName(kind);
  p.table = ShippedSkinColors(kind);
  double lightness = 0;
  ToHsl(p.Entry(kSplitterBkColor), p.hue, p.saturation, lightness);
  p.saturation = std::clamp(p.saturation, 0.42, 0.62);
  return p;
}

}  // namespace assets
