#pragma once
// The drawing core of the picture generator: a Picture is a cairo ARGB surface with a few
// helpers (colours, gradients, rounded shapes, text) and is flattened into the system's
// 24-bit Windows bitmap files. Everything is deterministic: no time, no randomness, fixed font
// options, so two runs write the same bytes.

#include <cstdint>
#include <string>
#include <vector>

#include <cairo.h>

namespace assets {

// A colour with components 0..1 (alpha 1 = opaque).
struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

Rgba FromBytes(int r, int g, int b, double a = 1);
// Linear mix: t = 0 gives a, t = 1 gives b.
Rgba Mix(const Rgba& a, const Rgba& b, double t);
Rgba WithAlpha(const Rgba& c, double a);
// Hue 0..360, saturation and lightness 0..1.
Rgba FromHsl(double hue, double saturation, double lightness);
void ToHsl(const Rgba& c, double& hue, double& saturation, double& lightness);
Rgba Lighter(const Rgba& c, double amount);  // towards white
Rgba Darker(const Rgba& c, double amount);   // towards black

// How a picture's empty (fully transparent) pixels are written.
enum class EmptyPixels {
  Backdrop,   // the picture is composed over its backdrop colour
  KeyColour,  // they become the key colour, which the program draws as transparent
};

class Picture {
 public:
  Picture(int width, int height);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  Picture(Picture&& other) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

  // Colour used under half-covered pixels and, with EmptyPixels::Backdrop, under empty ones.
  void SetBackdrop(const Rgba& c) { backdrop_ = c; }
  // Empty pixels become key; covered pixels that happen to be the key colour are nudged by one
  // step so that only empty pixels are transparent.
  void SetKey(const Rgba& key) {
    empty_ = EmptyPixels::KeyColour;
    key_ = key;
  }

  // The flattened picture, row by row from the top, 3 bytes (R, G, B) per pixel.
  std::vector<uint8_t> FlattenRgb() const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  Rgba backdrop_{1, 1, 1, 1};
  EmptyPixels empty_ = EmptyPixels::Backdrop;
  Rgba key_{0, 0, 0, 1};
};

// Drawing helpers on a cairo context.
void SetColour(cairo_t* cr, const Rgba& c);
void FillRect(cairo_t* cr, double x, double y, double w, double h, const Rgba& c);
// A vertical gradient through the given stops (position 0..1 from y to y + h).
struct Stop {
  double at;
  Rgba colour;
};
// A gradient over the rectangle (top to bottom, left to right); it fills the current path instead
// when one is set (a RoundedRectPath just before), the rectangle then only placing the gradient.
void FillVertical(cairo_t* cr, double x, double y, double w, double h, const std::vector<Stop>& stops);
void FillHorizontal(cairo_t* cr, double x, double y, double w, double h, const std::vector<Stop>& stops);
void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
// A 1-pixel line on pixel centres from (x0, y0) to (x1, y1) (both ends included, axis-aligned).
void PixelLine(cairo_t* cr, int x0, int y0, int x1, int y1, const Rgba& c);

// Text set with pango, centred in the rectangle. family: a fontconfig family name; weight in
// pango units (400 normal, 700 bold); size in pixels.
struct TextStyle {
  std::string family = "Noto Sans CJK SC";
  double pixelSize = 12;
  int weight = 400;
  Rgba colour;
};
void DrawText(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h, const TextStyle& style);
// The logical width of the text in pixels.
double TextWidth(cairo_t* cr, const std::string& utf8, const TextStyle& style);
// The same with a soft 1-pixel shadow below the text.
void DrawTextWithShadow(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
                        const TextStyle& style, const Rgba& shadow);
// Vertical text: one character per line, centred in the rectangle.
void DrawVerticalText(cairo_t* cr, const std::string& utf8, double x, double y, double w, double h,
                      const TextStyle& style);

}  // namespace assets
