// Pictures of "menu\" (and the tray menu's in "sysmenu\"): 16 x 16 glyphs on the skin's menu
// picture background (MENUITEMBMPBK_COLOR).

#include "ui/assets/glyphs.h"
#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

void Icon(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  FillRect(cr, 0, 0, pic.width(), pic.height(), p.Entry(kMenuItemBmpBkColor));
  GlyphColours colours = SkinGlyphColours(p);
  // The skin pictures show the colour of the skin they choose, whatever skin is in use.
  const std::string skin = job.entry.Option("skin");
  if (!skin.empty()) {
    const SkinPalette other = MakePalette(SkinKindFromName(skin));
    colours.body = other.Tone(0.55);
    colours.line = other.Tone(0.28);
  }
  DrawGlyph(cr, job.entry.Option("glyph"), 0, 0, pic.width(), colours);
  if (job.entry.Option("clear") == "1") DrawGlyph(cr, "crossBadge", 0, 0, pic.width(), colours);
}

}  // namespace

void AddMenuPainters(PainterRegistry& registry) { registry.AddPicture("menu.icon", Icon); }

}  // namespace assets
