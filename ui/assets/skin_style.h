#pragma once
// The shared look of the skins: button bodies in their three states, caption buttons on the
// title band, the band below the main window's title, and the glyph colours of a skin. The
// folder painters compose their pictures from these, so a skin has one consistent style.

#include <string>

#include "ui/assets/glyphs.h"
#include "ui/assets/manifest.h"
#include "ui/assets/palette.h"
#include "ui/assets/raster.h"

namespace assets {

enum class ButtonState { Out, In, Press };

// The entry's "state" option: out (default), in or press.
ButtonState StateOf(const ManifestEntry& entry);

// The key colours: black for the bitmap buttons, the light blue of the bottom bar's pictures.
Rgba BlackKey();
Rgba BottomBarKey();

GlyphColours SkinGlyphColours(const SkinPalette& p);

// Row of the band under the main window's title strip (frame\back.bmp), 0 at its top.
Rgba TopBandRow(const SkinPalette& p, int row);
inline constexpr int kTopBandHeight = 78;

// Named backgrounds a picture is made for: "bk" (dialogs), "topBand" (search row of the top
// pane), "menuBk" (button bar), "listBk" (lists).
Rgba NamedBackdrop(const SkinPalette& p, const std::string& name);

// A rounded button body filling (x, y, w, h) in the given state.
void DrawButtonBody(cairo_t* cr, double x, double y, double w, double h, double radius, const SkinPalette& p,
                    ButtonState state);
// The colour of a label on a button body in that state.
Rgba ButtonLabelColour(const SkinPalette& p, ButtonState state);
TextStyle ButtonLabelStyle(const SkinPalette& p, ButtonState state, double pixelSize);

// A caption button (minimise "min", maximise "max", close "close") over a title band: the band's
// rows [firstRow, firstRow + height) behind it, a hover plate or a pressed plate, the glyph.
void DrawCaptionButton(Picture& picture, const SkinPalette& p, const std::string& glyph, ButtonState state,
                       int firstRow, int bandHeight);

}  // namespace assets
