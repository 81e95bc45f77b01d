/*
 * Decides how a skinned button looks from a ButtonState, without drawing anything. IsPressedLook
 * is the common base: the plate, the picture slot, the caption colours and the pressed shift all
 * consult it, with check boxes handled apart in several places. The setters answer with result
 * codes and change nothing when they refuse.
 */
#include "ui/skin/core/button_look.h"

#include <algorithm>

COLORREF OffsetColor(COLORREF color, int offset) {
  const int r = ColorRefRed(color);
  const int g = ColorRefGreen(color);
  const int b = ColorRefBlue(color);
  int d = offset;
  // One limit serves all three components, so their differences survive. For (250, 100, 50) and an
  // offset of 30, red leaves room for only 5, giving (255, 105, 55). Negative offsets are limited
  // in the same way by the smallest component.
  if (d > 0) d = std::min({d, 255 - r, 255 - g, 255 - b});
  if (d < 0) d = std::max({d, -r, -g, -b});
  return MakeColorRef(r + d, g + d, b + d);
}

ButtonColors::ButtonColors(COLORREF faceColour, COLORREF textColour) { Reset(faceColour, textColour); }

void ButtonColors::Reset(COLORREF faceColour, COLORREF textColour) {
  for (int i = 0; i < kCount; ++i) colors_[i] = i % 2 == 0 ? faceColour : textColour;
}

int ButtonColors::SetColor(int index, COLORREF color) {
  if (index < 0 || index >= kCount) return kButtonBadColorIndex;
  colors_[index] = color;
  return kButtonOk;
}

int ButtonColors::OffsetColor(int index, int offset) {
  // The index is tested first, so a call with both arguments wrong reports the index.
  if (index < 0 || index >= kCount) return kButtonBadColorIndex;
  if (offset < -255 || offset > 255) return kButtonBadOffset;
  // The leading :: reaches the free function; without it the name would mean this member.
  colors_[index] = ::OffsetColor(colors_[index], offset);
  return kButtonOk;
}

int ButtonColors::GetColor(int index, COLORREF& color) const {
  if (index < 0 || index >= kCount) return kButtonBadColorIndex;
  color = colors_[index];
  return kButtonOk;
}

int PressOffsetForStyle(int style, PixelPoint& offset) {
  if (style == 0)
    offset = {1, 1};
  else if (style == 1)
    offset = {0, 2};
  else
    return kButtonBadPressStyle;
  return kButtonOk;
}

bool IsPressedLook(const ButtonState& s) {
  if (s.checkBox) return s.selected || s.checked;
  return s.selected || s.menuOpen;
}

bool ShowsHoverPlate(const ButtonState& s) {
  if (s.hover) return true;
  return s.checkBox ? s.selected : IsPressedLook(s);
}

int PictureSlot(const ButtonState& s, bool hasNormalPicture) {
  const bool pressed = IsPressedLook(s);
  // Hovering alone does not switch a check box's picture, as that would make an unchecked box look
  // checked.
  if (s.checkBox ? pressed : (pressed || s.hover)) return 0;
  return hasNormalPicture ? 1 : 0;
}

CaptionColorIndexes CaptionColors(const ButtonState& s) {
  if (s.hover || IsPressedLook(s)) return {1, 0};
  if (s.focused) return {5, 4};
  return {3, 2};
}

ButtonPlacement PlaceButtonContent(PixelRect item, PixelSize picture, bool hasCaption, PixelPoint margin,
                                   const ButtonState& state, PixelPoint pressOffset) {
  ButtonPlacement place;
  place.caption = item;
  if (hasCaption) {
    place.picture.x = item.left + margin.x;
    // The caption starts right at the picture's right edge; its right side stays at the item's
    // edge.
    place.caption.left = item.left + picture.width + margin.x;
  } else {
    // A 16-pixel picture in a 100-pixel item starts 42 pixels in. A picture wider than the item
    // gets a negative offset and sticks out on both sides.
    place.picture.x = item.left + (item.Width() - picture.width) / 2;
  }
  place.picture.y = item.top + (item.Height() - picture.height) / 2;
  // Both caption edges move together, so the shift keeps the caption's size.
  if (!state.checkBox && IsPressedLook(state)) {
    place.picture.x += pressOffset.x;
    place.picture.y += pressOffset.y;
    place.caption.left += pressOffset.x;
    place.caption.right += pressOffset.x;
    place.caption.top += pressOffset.y;
    place.caption.bottom += pressOffset.y;
  }
  return place;
}

bool HoverAfterMove(bool hoverNow, bool leftButtonHeld, bool overButton, bool alwaysTrack, bool programActive) {
  // A drag that began elsewhere cannot light the button, while one that is already lit stays lit
  // as long as the pointer is on it.
  if (leftButtonHeld && !hoverNow) return false;
  if (!overButton || (!alwaysTrack && !programActive)) return false;
  return true;
}
