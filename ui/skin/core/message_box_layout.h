#pragma once
// The program's message box as a model: its place on the screen, its size, the button sets
// (0 OK, 1 OK and Cancel, 2 Yes and No) with their pictures and places, the text advertisement
// its link shows, and the answer the caller gets.

#include <list>
#include <string>

#include "ui/core/pixel_rect.h"

inline constexpr int kMessageBoxWidth = 360;
inline constexpr int kMessageBoxHeight = 230;  // with a message of up to three lines

// Button sets other than 1 and 2 show the OK button alone.
int NormalizeButtonSet(int set);

// The box's parts, top to bottom, in client pixels: the message from row 42, 28 pixels in from
// either side; the advertising strip (320 x 40) 2 rows under the message; the link 20 rows under
// the strip; the buttons at the foot (PlaceMessageBoxButtons). A message taller than the room
// of three lines makes the box that much taller and 4 rows more, up to maxHeight (it is cut
// there).
struct MessageBoxLayout {
  PixelSize box;
  PixelRect message;
  PixelPoint strip;
  PixelRect link;
};
MessageBoxLayout LayOutMessageBox(int messageHeight, int maxHeight);
// The width the message's lines are wrapped to.
inline constexpr int kMessageTextWidth = kMessageBoxWidth - 2 * 28;

// Where the box goes: centred on the window it belongs to (the main window), or on the screen
// when there is none (an empty owner), and kept on the screen.
PixelPoint PlaceMessageBox(PixelSize box, PixelRect owner, PixelRect screen);

// The names of the pictures ("ok", "cancel", "yes", "no") the two buttons show in a set.
struct MessageBoxButtonNames {
  const char* ok;      // the button that answers OK (OK or Yes)
  const char* cancel;  // the button that answers Cancel (Cancel or No); null when hidden
};
MessageBoxButtonNames ButtonNamesForSet(int set);

struct MessageBoxButtonPlaces {
  PixelPoint ok;
  bool cancelShown = false;
  PixelPoint cancel;
};
// With the client size and each button at its normal picture's size: the right-hand button 20
// pixels from the right and 25 above the bottom (Cancel of set 1 23 above it), the other 10
// pixels to its left.
MessageBoxButtonPlaces PlaceMessageBoxButtons(int set, PixelSize client, PixelSize ok, PixelSize cancel);

// 1 when the box ended with OK (OK or Yes), else 0 (Cancel, No, Escape, the close button).
int MessageBoxAnswer(bool endedWithOk);

// The link under the message: one text advertisement ("$text$#url#") chosen by `pick` from the
// list (any number; taken modulo the list's size), or the welcome line and the product's site
// when there is none. An advertisement not in that form gives an empty text and address.
struct MessageBoxLink {
  std::string text;  // GBK
  std::string url;
};
MessageBoxLink ChooseMessageBoxLink(const std::list<std::string>& ads, unsigned pick, const std::string& productSite);
