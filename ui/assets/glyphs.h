#pragma once
// The generator's icon vocabulary: small vector glyphs (person, folder, gear, globe, ...) drawn
// on a 16-unit grid and scaled to any size, coloured from the skin. Menu pictures, toolbar
// buttons, the bottom bar's start menu and the program icons all draw from here, so one glyph
// looks the same everywhere.

#include <string>
#include <vector>

#include "ui/assets/raster.h"

namespace assets {

struct GlyphColours {
  Rgba body;   // main fill
  Rgba line;   // outlines and strokes
  Rgba light;  // highlights and inner marks
  Rgba paper;  // sheets, pages, faces of windows
};

// Draws glyph `name` into the square (x, y, size, size). Throws std::runtime_error for an
// unknown name.
void DrawGlyph(cairo_t* cr, const std::string& name, double x, double y, double size, const GlyphColours& colours);

// The names DrawGlyph knows.
std::vector<std::string> GlyphNames();

}  // namespace assets
