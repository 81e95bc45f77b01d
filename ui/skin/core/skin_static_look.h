#pragma once
// The spare skinned label as a model: its colours and flags, which of its pictures it shows,
// where its icon, text and underline go, and how the hover look comes and goes.

#include <string>

#include "ui/core/pixel_rect.h"
#include "ui/core/skin_colors.h"

class SkinStaticLook {
 public:
  static constexpr COLORREF kHoverColor = MakeColorRef(188, 208, 254);

  COLORREF textColor = MakeColorRef(0, 0, 0);
  COLORREF boxPen = MakeColorRef(0, 0, 0);
  COLORREF boxFill = MakeColorRef(255, 255, 255);
  COLORREF underlineColor = MakeColorRef(0, 0, 255);
  bool box = false;
  bool toggled = false;
  bool underline = false;
  bool colorOnHover = true;

  bool Hovering() const { return hover_; }
  bool UnderlineOnHover() const { return underlineOnHover_; }
  // On: the underline flag is kept aside and the underline turned off; off: it comes back.
  void SetUnderlineOnHover(bool on);
  // Each returns whether the look changed.
  bool Enter();
  bool Leave();
  void Toggle() { toggled = !toggled; }

  // Which picture of a set of three (normal, hover, toggled) shows: toggled when toggled and
  // loaded, else hover when hovering and loaded, else normal when loaded; -1 for none.
  int PictureIndex(bool haveNormal, bool haveHover, bool haveToggled) const;

 private:
  bool hover_ = false;
  bool underlineOnHover_ = false;
  bool savedUnderline_ = false;
  COLORREF savedText_ = 0;
};

struct SkinStaticLayout {
  int iconWidth = 0;  // 0 without an icon
  PixelPoint text;    // the text's top-left corner
  PixelPoint underlineFrom;
  PixelPoint underlineTo;
};
// content: the client rectangle (less the box's frame); icon: 0 x 0 without one; textBytes, the
// text's length in bytes; the font's character height and average width.
SkinStaticLayout LayOutSkinStatic(PixelRect content, PixelSize icon, int textBytes, int charHeight, int charWidth);
