/*
 * Draws shapes, gradients and text with cairo and pango and turns the result into plain RGB bytes.
 * A Picture owns the surface and its context; the drawing functions work on that context and share
 * its current path, which a fill uses up. Text goes through a pango layout that is built, centred
 * and released within each call. FlattenRgb comes last and resolves transparency against the
 * backdrop or key colour.
 */
#include "ui/assets/raster.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include <glib.h>
#include <pango/pangocairo.h>

namespace assets {

Rgba FromBytes(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

// Alpha is mixed as well. t is not clamped, so a value outside 0..1 runs past the two colours.
Rgba Mix(const Rgba& a, const Rgba& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba WithAlpha(const Rgba& c, double a) { return {c.r, c.g, c.b, a}; }

namespace {

// One channel along the hue circle, with t in turns: it climbs from p to q in the first sixth,
// stays at q up to one half, falls back to p by two thirds and stays there. The first two lines
// wrap t once, enough for the third of a turn that FromHsl adds or subtracts.
double HueToChannel(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

// Rounds to the nearest step and clamps, so 0.5 becomes 128 and anything above 1 becomes 255.
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255)); }

}  // namespace

Rgba FromHsl(double hue, double s, double l) {
  if (s <= 0) return {l, l, l, 1};
  // q is the highest channel and p the lowest, with l halfway between. Hue 0, s 1, l 0.5 gives q =
  // 1 and p = 0, which is pure red.
  const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  const double h = std::fmod(hue, 360.0) / 360.0;
  return {HueToChannel(p, q, h + 1.0 / 3), HueToChannel(p, q, h), HueToChannel(p, q, h - 1.0 / 3), 1};
}

void ToHsl(const Rgba& c, double& hue, double& s, double& l) {
  const double mx = std::max({c.r, c.g, c.b});
  const double mn = std::min({c.r, c.g, c.b});
  l = (mx + mn) / 2;
  // Greys have no hue, and the divisions below would be by zero.
  if (mx == mn) {
    hue = 0;
    s = 0;
    return;
  }
  const double d = mx - mn;
  s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  // The strongest channel picks the sector, in units of 60 degrees. Adding 6 keeps reds that lean
  // to blue from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, hence 330.
  if (mx == c.r)
    hue = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
  else if (mx == c.g)
    hue = (c.b - c.r) / d + 2;
  else
    hue = (c.r - c.g) / d + 4;
  hue *= 60;
}

// The target takes over c's alpha, so only the colour moves and the transparency stays.
Rgba Lighter(const Rgba& c, double amount) { return Mix(c, {1, 1, 1, c.a}, amount); }
Rgba Darker(const Rgba& c, double amount) { return Mix(c, {0, 0, 0, c.a}, amount); }

Picture::Picture(int width, int height) : width_(width), height_(height) {
  // Checked before anything is created, since the destructor does not run when a constructor
  // throws.
  if (width <= 0 || height <= 0) throw std::runtime_error("picture size must be positive");
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = cairo_create(surface_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
}

Picture::~Picture() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

// The source is left with null pointers, which its destructor skips, so the surface and context
// are released once. A moved-from picture must not be drawn on.
Picture::Picture(Picture&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)),
      backdrop_(other.backdrop_),
      empty_(other.empty_),
      key_(other.key_) {}

// Reads cairo's ARGB32 pixels: native 32-bit words, alpha in the top byte, colours already
// multiplied by alpha. Rows are found by the stride, which may be larger than width * 4.
std::vector<uint8_t> Picture::FlattenRgb() const {
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // The key is rounded to bytes first, so it can be compared exactly with the finished output
  // pixels.
  const uint8_t key[3] = {ToByte(key_.r), ToByte(key_.g), ToByte(key_.b)};
  const double back[3] = {backdrop_.r * 255, backdrop_.g * 255, backdrop_.b * 255};
  std::vector<uint8_t> rgb(static_cast<size_t>(width_) * height_ * 3);
  for (int y = 0; y < height_; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const uint32_t px = row[x];
      const int a = static_cast<int>(px >> 24);
      uint8_t* out = &rgb[(static_cast<size_t>(y) * width_ + x) * 3];
      // With EmptyPixels::Backdrop an empty pixel goes on to the sum below, where zero channels
      // and a keep of 1 yield the backdrop.
      if (a == 0 && empty_ == EmptyPixels::KeyColour) {
        std::copy(key, key + 3, out);
        continue;
      }
      // Premultiplied channels over the backdrop.
      const double keep = 1.0 - a / 255.0;
      // The channels already carry their alpha, so only the backdrop is scaled: white at alpha 128
      // is stored as 128, and over a white backdrop 128 + 127 gives 255 again.
      const int channels[3] = {static_cast<int>((px >> 16) & 0xFF), static_cast<int>((px >> 8) & 0xFF),
                               static_cast<int>(px & 0xFF)};
      for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(channels[i] + back[i] * keep)), 0, 255));
      // The step goes towards the middle, so it cannot wrap: a key channel of 0 becomes 1 and 255
      // becomes 254.
      if (empty_ == EmptyPixels::KeyColour && std::equal(out, out + 3, key)) {
        for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(key[i] < 128 ? key[i] + 1 : key[i] - 1);
      }
    }
  }
  return rgb;
}

void SetColour(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// cairo_save does not cover the path: one left pending by the caller would be filled together with
// this rectangle and then cleared.
void FillRect(cairo_t* cr, double x, double y, double w, double h, const Rgba& c) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  SetColour(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

namespace {

// Takes ownership of the pattern and destroys it at the end, so callers can pass a freshly created
// one.
void FillWithGradient(cairo_t* cr, double x, double y, double w, double h, cairo_pattern_t* pattern,
                      const std::vector<Stop>& stops) {
  for (const Stop& s : stops)
    cairo_pattern_add_color_stop_rgba(pattern, s.at, s.colour.r, s.colour.g, s.colour.b, s.colour.a);
  cairo_save(cr);
  // A shape set just before (a rounded rectangle) is what the gradient fills; adding the
  // rectangle to it would fill the whole rectangle, corners and all.
  if (!cairo_has_current_point(cr)) cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, pattern);
  // The fill clears the path, so a caller that also wants an outline has to set the shape again
  // before stroking.
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pattern);
}

}  // namespace

void FillVertical(cairo_t* cr, double x, double y, double w, double h, const std::vector<Stop>& stops) {
  FillWithGradient(cr, x, y, w, h, cairo_pattern_create_linear(0, y, 0, y + h), stops);
}

void FillHorizontal(cairo_t* cr, double x, double y, double w, double h, const std::vector<Stop>& stops) {
  FillWithGradient(cr, x, y, w, h, cairo_pattern_create_linear(x, 0, x + w, 0), stops);
}

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
  // A radius beyond half the shorter side would make the arcs overlap: a 20 x 10 rectangle asked
  // for 8 gets 5.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, cairo would join an earlier current point to the first arc by a line.
  // The arcs then run clockwise from the top right, and cairo adds the straight sides between
  // them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// The ends may come in either order. From x 2 to 5 it fills 4 pixels starting at 2; whole-pixel
// edges keep the line free of antialiasing under the default transform.
void PixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, const Rgba& c) {
  FillRect(cr, std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1, c);
}

namespace {

// The caller owns the returned layout and releases it with g_object_unref.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  PangoContext* context = pango_layout_get_context(layout);
  pango_cairo_context_set_font_options(context, options);
  pango_cairo_context_set_resolution(context, 96);
  cairo_font_options_destroy(options);
  // The layout has to be told that its context changed, or it could keep measurements made with
  // the earlier options.
  pango_layout_context_changed(layout);

  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, style.family.c_str());
  pango_font_description_set_weight(font, static_cast<PangoWeight>(style.weight));
  // An absolute size is in device units, not points, so the resolution does not scale it. Pango
  // counts 1024 units to a pixel: 12.5 becomes 12800.
  pango_font_description_set_absolute_size(font, style.pixelSize * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, utf8.c_str(), -1);
  return layout;
}

void ShowLayoutCentred(cairo_t* cr, PangoLayout* layout, double x, double y, double w, double h, const Rgba& c) {
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // Horizontally by the logical width, vertically by the ink box, so labels sit optically centred.
  const double left = std::round(x + (w - logical.width) / 2.0 - logical.x);
  // Subtracting ink.y cancels the gap above the glyphs: for h 20, ink height 9 and ink.y 4, the
  // offset 5.5 - 4 rounds to 2 and the ink covers 6 to 15. Rounding keeps the layout origin on
  // whole pixels.
  const double top = std::round(y + (h - ink.height) / 2.0 - ink.y);
  cairo_save(cr);
  cairo_move_to(cr, left, top);
  SetColour(cr, c);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

}  // namespace

void DrawText(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h, const TextStyle& style) {
  PangoLayout* layout = MakeLayout(cr, utf8, style);
  ShowLayoutCentred(cr, layout, x, y, w, h, style.colour);
  g_object_unref(layout);
}

double TextWidth(cairo_t* cr, const std::string& utf8, const TextStyle& style) {
  // Built by the same function as drawn text, so the measured width matches what DrawText centres.
  PangoLayout* layout = MakeLayout(cr, utf8, style);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  return logical.width;
}

void DrawTextWithShadow(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
                        const TextStyle& style, const Rgba& shadow) {
  PangoLayout* layout = MakeLayout(cr, utf8, style);
  // The shadow goes first so that the text covers it; both use one layout and thus the same
  // shaping.
  ShowLayoutCentred(cr, layout, x, y + 1, w, h, shadow);
  ShowLayoutCentred(cr, layout, x, y, w, h, style.colour);
  g_object_unref(layout);
}

void DrawVerticalText(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
                      const TextStyle& style) {
  std::vector<std::string> characters;
  // Splits by code point, stepping by each lead byte without checking, so the text must be valid
  // UTF-8. A combining mark would get a line of its own.
  for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p)) characters.emplace_back(p, g_utf8_next_char(p) - p);
  if (characters.empty()) return;
  const double step = std::round(style.pixelSize * 1.2);
  // Centres the whole column: size 12.5 gives a step of 15, so two characters in a height of 80
  // start 25 below y. A column taller than the box sticks out at both ends.
  const double top = std::round(y + (h - step * characters.size()) / 2);
  for (size_t i = 0; i < characters.size(); ++i) DrawText(cr, characters[i], x, top + step * i, w, step, style);
}

}  // namespace assets
