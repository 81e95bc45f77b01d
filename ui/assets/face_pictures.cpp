// Pictures of "skin\face\": the 85 avatars the user can choose from, shared by all skins. Each
// is drawn from its number alone (background hue, skin tone, hair, eyes, mouth, glasses), so the
// set is varied and the same on every run.

#include <cmath>

#include "ui/assets/painters.h"

namespace assets {
namespace {

// What an avatar's number chooses.
struct Face {
  int n;
  int style;  // of the hair: short crop, side parting, spikes, long, a cap
  Rgba skin;
  Rgba hair;
  Rgba shirt;
};

Face FaceOf(int n, double hue) {
  static const Rgba kSkinTones[] = {FromBytes(255, 219, 186), FromBytes(241, 194, 150), FromBytes(205, 150, 110),
                                    FromBytes(150, 104, 74)};
  static const Rgba kHair[] = {FromBytes(40, 32, 30), FromBytes(110, 70, 40), FromBytes(200, 150, 70),
                               FromBytes(160, 60, 40), FromBytes(120, 120, 130)};
  return {n, (n / 3) % 5, kSkinTones[n % 4], kHair[(n / 4) % 5], FromHsl(std::fmod(hue + 180, 360.0), 0.55, 0.50)};
}

// The shoulders, the long hair behind the head, and the head.
void DrawBody(cairo_t* cr, const Face& face) {
  cairo_move_to(cr, 6, 40);
  cairo_curve_to(cr, 6, 29, 34, 29, 34, 40);
  cairo_close_path(cr);
  SetColour(cr, face.shirt);
  cairo_fill(cr);
  if (face.style == 3) {
    RoundedRectPath(cr, 9, 10, 22, 22, 8);
    SetColour(cr, face.hair);
    cairo_fill(cr);
  }
  cairo_save(cr);
  cairo_translate(cr, 20, 19);
  cairo_scale(cr, 1, 1.1);
  cairo_arc(cr, 0, 0, 9, 0, 2 * M_PI);
  cairo_restore(cr);
  SetColour(cr, face.skin);
  cairo_fill(cr);
}

// Hair on top.
void DrawHair(cairo_t* cr, const Face& face) {
  SetColour(cr, face.hair);
  switch (face.style) {
    case 0:  // short crop
      cairo_arc(cr, 20, 17, 9.4, M_PI * 1.02, M_PI * 1.98);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 1:  // side parting
      cairo_move_to(cr, 10.5, 19);
      cairo_curve_to(cr, 9, 9, 26, 6, 30, 15);
      cairo_curve_to(cr, 24, 12, 17, 13, 10.5, 19);
      cairo_fill(cr);
      break;
    case 2:  // spikes
      cairo_move_to(cr, 10.5, 17);
      for (int i = 0; i <= 6; ++i) cairo_line_to(cr, 11 + i * 3, i % 2 ? 12.5 : 7.5);
      cairo_line_to(cr, 29.5, 17);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case 3:  // long: a fringe over the long hair
      cairo_arc(cr, 20, 17.5, 9.6, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    default:  // a cap in the shirt's colour
      cairo_arc(cr, 20, 16.5, 9.6, M_PI, 2 * M_PI);
      cairo_close_path(cr);
      SetColour(cr, Darker(face.shirt, 0.1));
      cairo_fill(cr);
      RoundedRectPath(cr, 18, 14.5, 14, 3, 1.5);
      cairo_fill(cr);
      break;
  }
}

// Eyes, with glasses now and then.
void DrawEyes(cairo_t* cr, const Face& face) {
  const Rgba ink = FromBytes(45, 40, 50);
  for (int side : {-1, 1}) {
    cairo_arc(cr, 20 + side * 3.6, 20, 1.25, 0, 2 * M_PI);
    SetColour(cr, ink);
    cairo_fill(cr);
  }
  if (face.n % 7 != 3) return;
  cairo_set_line_width(cr, 0.9);
  SetColour(cr, ink);
  for (int side : {-1, 1}) {
    cairo_arc(cr, 20 + side * 3.8, 20, 2.8, 0, 2 * M_PI);
    cairo_stroke(cr);
  }
  cairo_move_to(cr, 19, 20);
  cairo_line_to(cr, 21, 20);
  cairo_stroke(cr);
}

// The mouth and the cheeks.
void DrawMouth(cairo_t* cr, const Face& face) {
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColour(cr, FromBytes(170, 70, 70));
  cairo_set_line_width(cr, 1.1);
  switch (face.n % 3) {
    case 0:
      cairo_arc(cr, 20, 23, 3, 0.2 * M_PI, 0.8 * M_PI);
      cairo_stroke(cr);
      break;
    case 1:
      cairo_arc(cr, 20, 24.3, 1.6, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
    default:
      cairo_move_to(cr, 18, 25);
      cairo_line_to(cr, 22, 25);
      cairo_stroke(cr);
      break;
  }
  for (int side : {-1, 1}) {
    cairo_arc(cr, 20 + side * 6, 23.5, 1.5, 0, 2 * M_PI);
    SetColour(cr, FromBytes(255, 120, 120, 0.35));
    cairo_fill(cr);
  }
}

void Avatar(Picture& pic, const PaintJob& job) {
  const int n = job.entry.IntOption("n", 0);
  cairo_t* cr = pic.cr();
  const double s = pic.width() / 40.0;
  cairo_scale(cr, s, s);

  const double hue = std::fmod(n * 137.508, 360.0);
  // Square: the avatars stand on backgrounds of every colour, which rounded corners would show.
  FillVertical(cr, 0, 0, 40, 40, {{0, FromHsl(hue, 0.55, 0.82)}, {1, FromHsl(hue, 0.50, 0.68)}});
  const Face face = FaceOf(n, hue);
  DrawBody(cr, face);
  DrawHair(cr, face);
  DrawEyes(cr, face);
  DrawMouth(cr, face);
}

}  // namespace

void AddFacePainters(PainterRegistry& registry) { registry.AddPicture("face.avatar", Avatar); }

}  // namespace assets
