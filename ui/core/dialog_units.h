#pragma once
// The program's dialog templates give places and sizes in dialog units of their font. Their fonts
// ("宋体" and "新宋体" at 10 points) have base units of 7 by 13 pixels at 96 dots per inch: a
// horizontal unit is a quarter of the first, a vertical unit an eighth of the second (rounded to
// the nearest pixel).

#include "ui/core/pixel_rect.h"

inline constexpr int DialogUnitsX(int units) { return (units * 7 + 2) / 4; }
inline constexpr int DialogUnitsY(int units) { return (units * 13 + 4) / 8; }

inline constexpr PixelSize DialogUnitSize(int width, int height) { return {DialogUnitsX(width), DialogUnitsY(height)}; }
inline constexpr PixelRect DialogUnitRect(int x, int y, int width, int height) {
  return {DialogUnitsX(x), DialogUnitsY(y), DialogUnitsX(x) + DialogUnitsX(width),
          DialogUnitsY(y) + DialogUnitsY(height)};
}
