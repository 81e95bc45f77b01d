/*
 * Works out the colours in which list cells and selected rows are painted, from the skin's colour
 * table alone. Plain cells are looked up by column role and row parity. Selection backgrounds are
 * blended and then checked for contrast against the text. Nothing is stored between calls.
 */
#include "ui/core/list_cell_colors.h"

#include <algorithm>
#include <cmath>

namespace {

// The weight must lie in 0 to 1: 0 gives a, 1 gives b. Adding 0.5 before the truncating cast
// rounds to nearest, so 0 to 255 at 0.35 is 89.25 and gives 89.
COLORREF Mix(COLORREF a, COLORREF b, double weight) {
  const auto mix = [weight](int x, int y) { return static_cast<int>(x + (y - x) * weight + 0.5); };
  return MakeColorRef(mix(ColorRefRed(a), ColorRefRed(b)), mix(ColorRefGreen(a), ColorRefGreen(b)),
                      mix(ColorRefBlue(a), ColorRefBlue(b)));
}

double Luminance(COLORREF c) {
  const auto channel = [](int v) {
    const double x = v / 255.0;
    return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(ColorRefRed(c)) + 0.7152 * channel(ColorRefGreen(c)) + 0.0722 * channel(ColorRefBlue(c));
}

}  // namespace

int ListLinkColumn(ListStyle style) { return style == ListStyle::kPlain ? 1 : 2; }

ListCellColours ListCellColoursOf(ListStyle style, const SkinColorTable& colors, int row, int column) {
  ListCellColours look;
  const bool link = column == ListLinkColumn(style);
  look.text = colors[link ? kUrlTextColor : kTextColor];
  look.ownBackground = !(link && style == ListStyle::kPlain);
  if (look.ownBackground) look.background = colors[row % 2 == 0 ? kListBkColor : kListOddRowColor];
  return look;
}

ListCellColours ListSelectionColours(const SkinColorTable& colors, bool focused) {
  // The tone moves from its usual place only as far as the text needs to read.
  const COLORREF text = focused ? MakeColorRef(255, 255, 255) : colors[kTextColor];
  const COLORREF from = focused ? colors[kSplitterBkColor] : colors[kListBkColor];
  const COLORREF to = focused ? colors[kTextColor] : colors[kSplitterBkColor];
  const double step = focused ? 0.05 : -0.05;
  double weight = focused ? 0.45 : 0.35;
  COLORREF back = Mix(from, to, weight);
  // Focused, the weight climbs from 0.45; otherwise it falls from 0.35. The range test ends the
  // loop even when no tone reaches 4.5.
  while (ContrastRatio(text, back) < 4.5 && weight + step >= 0.0 && weight + step <= 1.0) {
    weight += step;
    back = Mix(from, to, weight);
  }
  return {text, true, back};
}

double ContrastRatio(COLORREF a, COLORREF b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
