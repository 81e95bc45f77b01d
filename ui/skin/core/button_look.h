#pragma once
// The decisions of the skinned bitmap buttons: the setters' result codes, the six state colours
// with the colour offset, which of the two pictures a button shows, where the picture and the
// caption go, which colour pair the caption takes, and when the hover look starts and ends.

#include <array>

#include "ui/core/pixel_rect.h"
#include "ui/core/skin_colors.h"

// Result codes of the button setters.
enum ButtonResult : int {
  kButtonOk = 0,
  kButtonBadHandle = 1,      // a picture, cursor or menu that cannot be used
  kButtonBadMask = 2,        // a picture's mask cannot be made
  kButtonBadColorIndex = 3,  // colour index above 5
  kButtonBadAlign = 4,       // alignment above 3
  kButtonBadOffset = 5,      // colour offset outside -255..255
  kButtonBadPressStyle = 6,  // press style other than 0 and 1
};

// The same amount added to red, green and blue: a positive offset no larger than keeps every
// component at or below 255, a negative one no larger in size than keeps every one at or above 0.
COLORREF OffsetColor(COLORREF color, int offset);

// The six state colours: 0 background and 1 text under the mouse or pressed, 2 and 3 normal,
// 4 and 5 with the focus.
class ButtonColors {
 public:
  static constexpr int kCount = 6;
  // faceColour, textColour: what the even and the odd entries start as.
  ButtonColors(COLORREF faceColour, COLORREF textColour);

  int SetColor(int index, COLORREF color);
  int OffsetColor(int index, int offset);
  // kButtonBadColorIndex for an index above 5 (colour untouched).
  int GetColor(int index, COLORREF& color) const;
  COLORREF operator[](int index) const { return colors_[index]; }
  // Back to the two starting colours.
  void Reset(COLORREF faceColour, COLORREF textColour);

 private:
  std::array<COLORREF, kCount> colors_{};
};

// Shift of picture and caption while pressed: style 0 one pixel right and down, style 1 two
// pixels down; other styles are refused.
int PressOffsetForStyle(int style, PixelPoint& offset);

struct ButtonState {
  bool checkBox = false;
  bool selected = false;  // the mouse button is held on it (or the keyboard presses it)
  bool checked = false;
  bool menuOpen = false;
  bool hover = false;
  bool focused = false;
  bool disabled = false;
};

// Pressed look: a check box when selected or checked; another button when selected or while
// its menu is open.
bool IsPressedLook(const ButtonState& state);

// The filled rectangle of state colour 0 framed in the border colour (the hover plate): under
// the mouse, or pressed. A check box shows it under the mouse or while held only, not for being
// checked, so checked and unchecked boxes side by side have the same frame.
bool ShowsHoverPlate(const ButtonState& state);

// The picture slot shown: 0 (hover/pressed/checked picture) for a checked check box, or for
// another button pressed or under the mouse; otherwise 1 when it holds a picture, else 0.
int PictureSlot(const ButtonState& state, bool hasNormalPicture);

// The caption's colour pair (text index, background index): under the mouse or pressed 1 and
// 0, else focused 5 and 4, else 3 and 2.
struct CaptionColorIndexes {
  int text;
  int background;
};
CaptionColorIndexes CaptionColors(const ButtonState& state);

// Where the picture and the caption go (alignment 0): with a caption the picture stands margin x
// from the left and the caption rectangle starts after it; without one it is centred; it is
// centred vertically. A pressed button that is not a check box shifts both by the press offset.
struct ButtonPlacement {
  PixelPoint picture;
  PixelRect caption;
};
ButtonPlacement PlaceButtonContent(PixelRect item, PixelSize picture, bool hasCaption, PixelPoint margin,
                                   const ButtonState& state, PixelPoint pressOffset);

// Whether the hover look is on after a mouse move: a move while the left mouse button is held
// does not start it; a move off the button (or, without always-track, while no window of the
// program is active) ends it.
bool HoverAfterMove(bool hoverNow, bool leftButtonHeld, bool overButton, bool alwaysTrack, bool programActive);
