/*
 * Works out splitter sizes and remembers the shown flags and the last sizes given, without
 * touching the splitters. The caller passes in the current sizes and applies what comes back; an
 * empty optional means that a size stays as it is.
 */
#include "ui/views/core/frame_layout.h"

#include <algorithm>

int FrameLayout::RightRowFor(int clientBottom) const {
  // With the download pane shown, a client bottom of 700 gives 419; below 281 the result is held
  // at 0.
  return downloadShown_ ? std::max(0, clientBottom - kRightOffset) : clientBottom;
}

std::optional<FramePaneSizes> FrameLayout::Resize(const PixelRect& client, int currentLeft) {
  if (client.left < 0 || client.top < 0 || client.right < 0 || client.bottom < 0) return std::nullopt;
  if (client.bottom == 0) return std::nullopt;
  FramePaneSizes sizes;
  sizes.topRow = kTopRow;
  sizes.middleRow = std::max(0, client.bottom - kBottomOffset);
  // A hidden column is 1 wide, which counts as positive, so a resize does not bring it back.
  sizes.leftColumn = currentLeft > 0 ? currentLeft : kLeftWidth;
  sizes.rightRow = RightRowFor(client.bottom);
  leftWidth_ = sizes.leftColumn;
  rightHeight_ = sizes.rightRow;
  return sizes;
}

std::optional<int> FrameLayout::ShowLeftPane(bool show, int currentLeft) {
  leftShown_ = show;
  const int width = show ? kLeftWidth : kHiddenLeftWidth;
  if (currentLeft == width) return std::nullopt;
  leftWidth_ = width;
  return width;
}

std::optional<int> FrameLayout::ShowDownloadPane(bool show, int clientBottom, int currentRight) {
  // Stored before the height check, so a change made while minimised takes effect at the next
  // Resize.
  downloadShown_ = show;
  if (clientBottom <= 0) return std::nullopt;
  const int height = RightRowFor(clientBottom);
  if (currentRight == height) return std::nullopt;
  rightHeight_ = height;
  return height;
}

FrameLayout::PaneChange FrameLayout::SetPaneSizes(int leftWidth, int rightHeight, int clientBottom) {
  PaneChange change;
  if (clientBottom <= 0) return change;
  // Zero counts as a given size; only negative values are skipped.
  if (leftWidth >= 0) change.leftColumn = leftWidth_ = leftWidth;
  if (rightHeight >= 0) change.rightRow = rightHeight_ = rightHeight;
  return change;
}
