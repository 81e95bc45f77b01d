#pragma once
// Colours of the skin tables for the toolkit, and mixing two of them.

#include <wx/colour.h>

#include "ui/core/skin_colors.h"

inline wxColour ToWxColour(COLORREF c) { return wxColour(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c)); }

// a with the share `weight` (0..1) of b mixed in.
inline wxColour MixColours(const wxColour& a, const wxColour& b, double weight) {
  const auto mix = [weight](int x, int y) { return static_cast<unsigned char>(x + (y - x) * weight + 0.5); };
  return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}
