#pragma once
// The main window's layout rules, apart from the window: three nested splitters (the top view,
// the middle and the bottom bar one above another; the left view beside the right area; the
// right view above the download view), the sizes each gets when the window is resized, and the
// left and download panes shown and hidden. A resize keeps the width the user dragged the left
// column to and keeps a hidden pane hidden.

#include <optional>

#include "ui/core/pixel_rect.h"

// The sizes the splitters are given.
struct FramePaneSizes {
  int topRow = 0;      // outer row 0: the top view
  int middleRow = 0;   // outer row 1: the left and right panes; the bottom bar takes the rest
  int leftColumn = 0;  // middle column 0: the left view
  int rightRow = 0;    // inner row 0: the right view; the download view takes the rest
  bool operator==(const FramePaneSizes&) const = default;
};

class FrameLayout {
 public:
  static constexpr int kTopRow = 108;
  static constexpr int kBottomOffset = 131;  // the middle row is client bottom - 131 high
  static constexpr int kRightOffset = 281;   // the right view is client bottom - 281 high
  static constexpr int kLeftWidth = 170;
  static constexpr int kHiddenLeftWidth = 1;  // a hidden left column stays one pixel wide

  // The sizes for a new client rectangle; currentLeft is the left column's width as it stands.
  // None for a rectangle with a negative coordinate or no height (minimised): the splitters keep
  // their sizes. A left column of width 0 comes back at 170; any other width stays, so does a
  // hidden download pane.
  std::optional<FramePaneSizes> Resize(const PixelRect& client, int currentLeft);

  // The left column's new width, none when it keeps its width. Hidden: 1; shown: 170.
  std::optional<int> ShowLeftPane(bool show, int currentLeft);
  // The right view's new height, none when it keeps it: shown, client bottom - 281; hidden, the
  // whole client bottom (the download view has no room left). None while the client has no height.
  std::optional<int> ShowDownloadPane(bool show, int clientBottom, int currentRight);

  // What SetPaneSizes applies: a negative argument keeps that size; nothing while the client
  // has no height.
  struct PaneChange {
    std::optional<int> leftColumn;
    std::optional<int> rightRow;
  };
  PaneChange SetPaneSizes(int leftWidth, int rightHeight, int clientBottom);

  bool LeftPaneShown() const { return leftShown_; }
  bool DownloadPaneShown() const { return downloadShown_; }
  // The sizes last given to the left column and the right view.
  int LeftWidth() const { return leftWidth_; }
  int RightHeight() const { return rightHeight_; }

 private:
  int RightRowFor(int clientBottom) const;

  bool leftShown_ = true;
  bool downloadShown_ = true;
  int leftWidth_ = 0;
  int rightHeight_ = 0;
};
