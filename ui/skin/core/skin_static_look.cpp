/*
 * Holds a label's changeable look and computes where its icon, text and underline go. Enter and
 * Leave work as a pair around the hover flag: the first saves the text colour, the second puts it
 * back, and a repeated call changes nothing.
 */
#include "ui/skin/core/skin_static_look.h"

void SkinStaticLook::SetUnderlineOnHover(bool on) {
  // Without this return a second call with true would save the already cleared underline over the
  // real one.
  if (on == underlineOnHover_) return;
  underlineOnHover_ = on;
  if (on) {
    savedUnderline_ = underline;
    underline = false;
  } else {
    underline = savedUnderline_;
  }
}

bool SkinStaticLook::Enter() {
  if (hover_) return false;
  hover_ = true;
  if (underlineOnHover_) {
    underline = true;
    underlineColor = kHoverColor;
  }
  if (colorOnHover) {
    savedText_ = textColor;
    textColor = kHoverColor;
  }
  return true;
}

bool SkinStaticLook::Leave() {
  if (!hover_) return false;
  hover_ = false;
  if (underlineOnHover_) {
    underline = false;
    underlineColor = 0;
  }
  if (colorOnHover) textColor = savedText_;
  return true;
}

int SkinStaticLook::PictureIndex(bool haveNormal, bool haveHover, bool haveToggled) const {
  if (toggled && haveToggled) return 2;
  if (hover_ && haveHover) return 1;
  return haveNormal ? 0 : -1;
}

SkinStaticLayout LayOutSkinStatic(PixelRect content, PixelSize icon, int textBytes, int charHeight, int charWidth) {
  SkinStaticLayout layout;
  // Multiplying first keeps precision: a 48 x 32 icon in a label 16 high becomes 24 wide, so the
  // text starts 28 pixels from the left.
  const int h = content.Height();
  // The icon keeps its aspect ratio at the label's height; a picture without height has none.
  if (icon.width > 0 && icon.height > 0) layout.iconWidth = h * icon.width / icon.height;
  const int x = content.left + (layout.iconWidth > 0 ? layout.iconWidth + 4 : 4);
  const int y = (h - charHeight) / 2 + content.top;
  layout.text = {x, y};
  layout.underlineFrom = {x - 2, y + charHeight + 1};
  layout.underlineTo = {x - 2 + textBytes * charWidth, y + charHeight + 1};
  return layout;
}
