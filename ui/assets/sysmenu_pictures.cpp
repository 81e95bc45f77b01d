// Pictures of "sysmenu\": the main window's caption buttons on their background (26 rows of the
// 30-row title strip, buttons from row 4), the skin button beside them and the tray menu's
// item pictures (drawn by the menu painter).

#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

constexpr int kTitle = 30;

void Back(Picture& pic, const PaintJob& job) {
  job.skin().FillTitle(pic.cr(), 0, 0, pic.width(), pic.height(), 0, kTitle);
}

void Caption(Picture& pic, const PaintJob& job) {
  DrawCaptionButton(pic, job.skin(), job.entry.Option("glyph"), StateOf(job.entry), 4, kTitle);
}

// The skin button: a small shirt on the title strip, coloured in the three skins' colours
// under the mouse.
void Clothes(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const bool hover = StateOf(job.entry) != ButtonState::Out;
  pic.SetKey(BlackKey());
  pic.SetBackdrop(p.TitleRow(15, kTitle));
  cairo_t* cr = pic.cr();
  cairo_move_to(cr, 5.5, 2);
  cairo_line_to(cr, 7.5, 3.2);
  cairo_curve_to(cr, 8.2, 4.2, 9.8, 4.2, 10.5, 3.2);
  cairo_line_to(cr, 12.5, 2);
  cairo_line_to(cr, 17, 5.5);
  cairo_line_to(cr, 15, 8.5);
  cairo_line_to(cr, 13.5, 7.6);
  cairo_line_to(cr, 13.5, 16);
  cairo_line_to(cr, 4.5, 16);
  cairo_line_to(cr, 4.5, 7.6);
  cairo_line_to(cr, 3, 8.5);
  cairo_line_to(cr, 1, 5.5);
  cairo_close_path(cr);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (hover) {
    cairo_save(cr);
    cairo_clip_preserve(cr);
    const SkinKind kinds[] = {SkinKind::Sea, SkinKind::Olive, SkinKind::Pink};
    for (int i = 0; i < 3; ++i) FillRect(cr, 0, 2 + i * 14.0 / 3, 18, 14.0 / 3 + 0.5, MakePalette(kinds[i]).Tone(0.62));
    cairo_restore(cr);
  } else {
    SetColour(cr, {1, 1, 1, 0.9});
    cairo_fill_preserve(cr);
  }
  SetColour(cr, hover ? Rgba{1, 1, 1, 1} : p.Tone(0.30));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace

void AddSysmenuPainters(PainterRegistry& registry) {
  registry.AddPicture("sysmenu.back", Back);
  registry.AddPicture("sysmenu.caption", Caption);
  registry.AddPicture("sysmenu.clothes", Clothes);
}

}  // namespace assets
