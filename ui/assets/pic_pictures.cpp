// Pictures of "pic\": the left view's column (32 wide) with the four page buttons, the band at
// the bottom of the views, the start picture, and in "pic\bottomMenuPic\" the bottom bar's start
// and layout buttons and the start menu's pictures (keyed with the light blue 238,247,255).

#include <cmath>
#include <stdexcept>
#include <string>

#include "ui/assets/glyphs.h"
#include "ui/assets/painters.h"
#include "ui/assets/skin_style.h"

namespace assets {
namespace {

Rgba MarginColumn(const SkinPalette& p, int x, int width) {
  if (x == width - 1) return p.Tone(0.72, 0.8);
  return Mix(p.Tone(0.87, 0.7), p.Tone(0.93, 0.6), x / static_cast<double>(width - 1));
}

void FillMargin(cairo_t* cr, const SkinPalette& p, int w, int h) {
  for (int x = 0; x < w; ++x) FillRect(cr, x, 0, 1, h, MarginColumn(p, x, w));
}

void Back(Picture& pic, const PaintJob& job) {
  FillRect(pic.cr(), 0, 0, pic.width(), pic.height(), job.skin().Entry(kLeftViewBkColor));
}

void LeftMargin(Picture& pic, const PaintJob& job) { FillMargin(pic.cr(), job.skin(), pic.width(), pic.height()); }

void ViewBottom(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  FillVertical(cr, 0, 0, pic.width(), pic.height(), {{0, p.Tone(0.94, 0.6)}, {1, p.Tone(0.86, 0.7)}});
  PixelLine(cr, 0, 0, pic.width() - 1, 0, p.Tone(0.72, 0.8));
  PixelLine(cr, 0, 1, pic.width() - 1, 1, {1, 1, 1, 0.8});
}

// The page selectors: a glyph over the page's name written downwards. The selected look is a
// tab in the page colour that opens to the right, into the page.
void TitleButton(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const ButtonState state = StateOf(job.entry);
  const int page = job.entry.IntOption("page", job.entry.IntOption("n", 1));
  static const char* const kGlyphs[] = {"people", "folder", "card", "clock"};
  static const char* const kNames[] = {"好友", "共享", "个人", "历史"};
  if (page < 1 || page > 4) throw std::runtime_error("page buttons are numbered 1 to 4");
  cairo_t* cr = pic.cr();
  const int w = pic.width();
  const int h = pic.height();
  FillMargin(cr, p, w, h);
  TextStyle label;
  label.pixelSize = 12.5;
  label.colour = p.Ink();
  if (state == ButtonState::In) {
    RoundedRectPath(cr, 2.5, 2.5, w - 4, h - 5, 4);
    FillHorizontal(cr, 2, 2, w - 2, h - 4, {{0, {1, 1, 1, 0.85}}, {1, p.Tone(0.90, 0.7)}});
    RoundedRectPath(cr, 2.5, 2.5, w - 4, h - 5, 4);
    SetColour(cr, p.Tone(0.70, 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  } else if (state == ButtonState::Press) {
    // A tab joined to the page: rounded on the left, open on the right.
    cairo_move_to(cr, w, 1.5);
    cairo_line_to(cr, 7.5, 1.5);
    cairo_arc_negative(cr, 7.5, 7.5, 5, -M_PI / 2, M_PI);
    cairo_line_to(cr, 2.5, h - 7.5);
    cairo_arc_negative(cr, 7.5, h - 7.5, 5, M_PI, M_PI / 2);
    cairo_line_to(cr, w, h - 2.5);
    SetColour(cr, p.Entry(kLeftViewBkColor));
    cairo_fill_preserve(cr);
    SetColour(cr, p.Tone(0.50));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    FillRect(cr, 3, 8, 2, h - 16, p.Tone(0.50));
    label.colour = p.Tone(0.30);
    label.weight = 700;
  }
  if (job.entry.Option("separator") == "1" && state != ButtonState::Press) {
    PixelLine(cr, 6, h - 1, w - 7, h - 1, p.Tone(0.78, 0.7));
  }
  GlyphColours colours = SkinGlyphColours(p);
  DrawGlyph(cr, kGlyphs[page - 1], 8, 9, 16, colours);
  DrawVerticalText(cr, kNames[page - 1], 0, 30, w, h - 36, label);
}

// The bottom bar's start button: a pill with the logo and "开始" on the dark bar.
void Start(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const bool hover = StateOf(job.entry) != ButtonState::Out;
  pic.SetKey(BottomBarKey());
  pic.SetBackdrop(p.Tone(0.45));
  cairo_t* cr = pic.cr();
  const double w = pic.width();
  const double h = pic.height();
  RoundedRectPath(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
  if (hover)
    FillVertical(cr, 0, 0, w, h, {{0, p.Tone(0.70)}, {1, p.Tone(0.56)}});
  else
    FillVertical(cr, 0, 0, w, h, {{0, {1, 1, 1, 1}}, {1, p.Tone(0.90, 0.7)}});
  RoundedRectPath(cr, 0.5, 0.5, w - 1, h - 1, (h - 1) / 2);
  SetColour(cr, p.Tone(0.30));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  DrawGlyph(cr, "logo", 6, 1.5, h - 3, SkinGlyphColours(p));
  TextStyle style;
  style.pixelSize = 12;
  style.weight = 700;
  style.colour = hover ? Rgba{1, 1, 1, 1} : p.Tone(0.28);
  DrawText(cr, "开始", h + 4, 0, w - h - 10, h, style);
}

// The window layout buttons: one pane, or the right pane split over the download list.
void Layout(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  const bool hover = StateOf(job.entry) != ButtonState::Out;
  pic.SetKey(BottomBarKey());
  pic.SetBackdrop(p.Tone(0.45));
  cairo_t* cr = pic.cr();
  const double w = pic.width();
  const double h = pic.height();
  RoundedRectPath(cr, 1.5, 1.5, w - 3, h - 3, 1.5);
  SetColour(cr, hover ? Rgba{1, 1, 1, 1} : Rgba{1, 1, 1, 0.18});
  cairo_fill_preserve(cr);
  const Rgba line = hover ? p.Tone(0.35) : Rgba{1, 1, 1, 0.95};
  SetColour(cr, line);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  FillRect(cr, 7, 2, 1, h - 4, line);  // the left pane
  if (job.entry.Option("panes") == "2") FillRect(cr, 7, std::round(h / 2), w - 9, 1, line);
}

// The start menu's pictures; as buttons of the left view their light blue is transparent.
void MenuIcon(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  pic.SetKey(BottomBarKey());
  pic.SetBackdrop(BottomBarKey());
  GlyphColours colours = SkinGlyphColours(p);
  if (StateOf(job.entry) != ButtonState::Out) colours.body = p.Tone(0.62);
  DrawGlyph(pic.cr(), job.entry.Option("glyph"), 0, 0, pic.width(), colours);
}

// The start picture, shown at 40 % of the desktop while the program starts: the logo and the
// product's name over a band in the skin's colours, with the program's three words below.
void StartPicture(Picture& pic, const PaintJob& job) {
  const SkinPalette& p = job.skin();
  cairo_t* cr = pic.cr();
  const double w = pic.width();
  const double h = pic.height();
  FillVertical(cr, 0, 0, w, h, {{0, p.Tone(0.97, 0.5)}, {0.55, p.Tone(0.88, 0.8)}, {1, p.Tone(0.70)}});
  // Soft rings behind the logo.
  for (int i = 0; i < 4; ++i) {
    cairo_arc(cr, w * 0.5, h * 0.40, h * (0.22 + 0.09 * i), 0, 2 * M_PI);
    SetColour(cr, WithAlpha(p.Tone(0.99, 0.3), 0.35 - 0.07 * i));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
  }
  const double logo = h * 0.28;
  DrawGlyph(cr, "logo", (w - logo) / 2, h * 0.40 - logo / 2, logo, SkinGlyphColours(p));
  TextStyle title;
  title.pixelSize = h * 0.085;
  title.weight = 700;
  title.colour = p.AccentDeep();
  DrawTextWithShadow(cr, "OrvikVorn", 0, h * 0.60, w, h * 0.12, title, {1, 1, 1, 0.8});
  TextStyle words;
  words.pixelSize = h * 0.045;
  words.colour = p.Ink();
  DrawText(cr, "共享  ·  搜索  ·  下载", 0, h * 0.73, w, h * 0.08, words);
  // The frame of the window.
  FillRect(cr, 0, h - 6, w, 6, p.Tone(0.46));
  cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
  SetColour(cr, p.AccentDeep());
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace

void AddPicPainters(PainterRegistry& registry) {
  registry.AddPicture("pic.back", Back);
  registry.AddPicture("pic.leftMargin", LeftMargin);
  registry.AddPicture("pic.viewBottom", ViewBottom);
  registry.AddPicture("pic.titleButton", TitleButton);
  registry.AddPicture("pic.start", Start);
  registry.AddPicture("pic.layout", Layout);
  registry.AddPicture("pic.menuIcon", MenuIcon);
  registry.AddPicture("pic.startPicture", StartPicture);
}

}  // namespace assets
