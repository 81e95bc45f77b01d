#pragma once
// The main window's top pane apart from its window: where its children go, the status line's
// rectangle, what a press and a double click in it do to the main window, the keys its two text
// boxes answer, and the skin the skin button switches to next.

#include <string>

#include "ui/core/dialog_frame.h"
#include "ui/core/pixel_rect.h"

// The status line in the title strip: the text is drawn from its top-left corner, and a new
// text repaints all of it.
inline constexpr PixelRect kStatusTextRect{200, 13, 700, 28};

// The sizes the layout is made from.
struct TopPanePictures {
  int titleHeight = 0;  // "frame\topMid.bmp"
  int leftWidth = 0;    // "frame\left.bmp"
  int rightWidth = 0;   // "frame\right.bmp"
  PixelSize search;     // "buttons\searchBtnOut.bmp"
  PixelSize go;         // "buttons\gotoBtnOut.bmp"
  PixelSize captionBar;
  int boxHeight = 22;  // a combo box's field
};

// Where each child of the pane goes (client pixels).
struct TopPaneLayout {
  PixelRect captionButtons;
  PixelRect skinButton;
  PixelRect advert;  // the room of the advertisement strip
  PixelRect keywordBox;
  PixelRect categoryBox;
  PixelRect typeBox;
  PixelRect searchButton;
  PixelRect advancedButton;
  PixelRect addressBox;
  PixelRect goButton;
  PixelRect menuBar;
};
inline constexpr int kAdvertWidth = 480;
inline constexpr int kAdvertHeight = 48;
// The layout for a pane width x height. The keyword row grows with the width (its box takes what
// the category and type boxes and the two buttons leave); the address row ends with the go button
// at its own size under the advanced-search button; the button bar fills the rest of the pane
// under the advertisement strip, between the frame's sides.
TopPaneLayout LayOutTopPane(int width, int height, const TopPanePictures& p);

// What a left press in the pane does. While the main window is fitted to the work area: nothing
// of its own. Otherwise a press in an edge zone of the main window (TopPaneZone) resizes it, a
// press in the title strip (the top titleHeight rows) moves it.
enum class TopPress { Default, Resize, Move };
struct TopPressDecision {
  TopPress what = TopPress::Default;
  ResizeZone zone = ResizeZone::None;
};
TopPressDecision DecideTopPanePress(PixelPoint point, PixelRect window, int clientWidth, int titleHeight, bool fitted);

// A double click on the title strip's left picture closes the main window; anywhere else in the
// title strip it fits the window to the work area or puts it back.
enum class TopDoubleClick { None, ToggleFit, Close };
TopDoubleClick DecideTopPaneDoubleClick(PixelPoint point, int clientWidth, PixelSize topLeft, int titleHeight);

// The keys of the keyword and address boxes. key: 13 Enter, 16 Shift, 32 Space, or an upper-case
// letter; box: the box the focused window belongs to.
enum class TopKeyBox { None, Keyword, Address };
enum class TopKeyAction { Pass, Consume, Search, GoAddress, Copy, Paste, Cut, SwapUndo, Credits };
TopKeyAction DecideTopPaneKey(int key, bool control, TopKeyBox box);
// The heading that replaces one of the five names of the credits list; null for any other text.
const std::string* CreditsHeadingFor(const std::string& text);

// The skin cycle: 0 "pink", 1 "sea", 2 "olive"; it starts at 2. The next index is one further,
// or two when one further names the skin in use.
inline constexpr int kFirstSkinIndex = 2;
struct SkinStep {
  int index = 0;
  std::string skin;
};
SkinStep NextSkin(int index, const std::string& current);
