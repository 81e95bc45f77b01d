#pragma once
// One skin's look, built from its colour table: the table as the shipped colour file gives it,
// and the tones every painter draws with (the skin's hue from its splitter colour at fixed
// lightness steps), so all pictures of a skin share one style.

#include <string>

#include "ui/assets/raster.h"
#include "ui/core/skin_colors.h"

namespace assets {

// The colours the colour file ships with: the built-in values, except where a built-in value
// would spoil the skin (sea's left view background, olive's dialog background).
SkinColorTable ShippedSkinColors(SkinKind kind);

struct SkinPalette {
  SkinKind kind = SkinKind::Sea;
  std::string name;
  SkinColorTable table{};
  double hue = 0;
  double saturation = 0;

  Rgba Entry(int entry) const;
  // The skin's hue at a lightness (0..1), saturation scaled.
  Rgba Tone(double lightness, double saturationScale = 1) const;
  // Colour of row `row` of a title band `height` rows high (main window and dialogs alike).
  Rgba TitleRow(int row, int height) const;
  // A band of title rows: rows [firstRow, firstRow + h) of a band of bandHeight, drawn at y.
  void FillTitle(cairo_t* cr, double x, double y, double w, int h, int firstRow, int bandHeight) const;

  Rgba Accent() const { return Tone(0.46); }      // borders, strong lines
  Rgba AccentDeep() const { return Tone(0.30); }  // outlines on light ground
  Rgba AccentSoft() const { return Tone(0.72, 0.9); }
  Rgba AccentPale() const { return Tone(0.90, 0.8); }
  Rgba Ink() const { return Entry(kTextColor); }  // dark text on light ground
};

SkinPalette MakePalette(SkinKind kind);

}  // namespace assets
