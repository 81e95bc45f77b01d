/*
 * Converts between a list's scroll position and the pixels of the thumb on its bar, in both
 * directions. The thumb's length has to be worked out first, because the track, position and drag
 * functions take it as input. A position becomes pixels through the ratio of track to scroll
 * limit; a drag runs that backwards and yields a distance relative to the current position. No
 * state is kept, so the caller passes the bar's size, axis and pieces each time.
 */
#include "ui/skin/core/scroll_thumb.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kMinimumVerticalThumb = 6;
constexpr int kRowDragThresholdCap = 250;
constexpr int kIconDragThreshold = 50;
}  // namespace

int ClampThumb(int position, int length, int nearArrow, int extent, int farArrow) {
  if (position + length > extent - farArrow) position = extent - farArrow - length;
  // Checked last so that the near arrow wins when the thumb is longer than the room: length 50,
  // extent 60 and arrows of 10 give 0 above, then 10 here.
  if (position < nearArrow) position = nearArrow;
  return position;
}

int HorizontalThumbWidth(int width, const ScrollAxis& axis, const ScrollBarPieces& pieces) {
  const int range = axis.Range();
  if (axis.Limit() == 0 || range <= 0 || width <= 0) return 0;
  const int room = width - pieces.arrowStart.width - pieces.arrowEnd.width;
  // Multiplied in 64 bits, as the square of the width can overflow an int; width 200 and range 800
  // give 50.
  const int64_t thumb = static_cast<int64_t>(width) * width / range;
  if (thumb > room) return 0;
  const int ends = pieces.thumbStart.width + pieces.thumbEnd.width;
  const int drawn = std::max(static_cast<int>(thumb), ends);
  return drawn > room ? 0 : drawn;
}

int HorizontalTrack(int width, const ScrollBarPieces& pieces, int thumbWidth) {
  return width - pieces.arrowStart.width - thumbWidth - pieces.arrowEnd.width - 3;
}

int HorizontalThumbPosition(int width, const ScrollAxis& axis, const ScrollBarPieces& pieces, int thumbWidth) {
  const int left = pieces.arrowStart.width;
  const int limit = axis.Limit();
  int position = left;
  if (limit > 0) {
    const double ratio = static_cast<double>(HorizontalTrack(width, pieces, thumbWidth)) / limit;
    // With arrows of 10, width 200 and a thumb of 50 the track is 127; at limit 254, position 100
    // gives 10 + 50 - 1 = 59. Position 0 lands one pixel inside the arrow and is clamped back.
    position = left + static_cast<int>(axis.position * ratio) - 1;
  }
  return ClampThumb(position, thumbWidth, left, width, pieces.arrowEnd.width);
}

HorizontalDrag HorizontalDragTo(int x, int width, const ScrollAxis& axis, const ScrollBarPieces& pieces,
                                int thumbWidth) {
  HorizontalDrag drag;
  drag.thumbPosition = x - thumbWidth / 2;
  const int limit = axis.Limit();
  const int track = HorizontalTrack(width, pieces, thumbWidth);
  if (limit > 0 && track > 0) {
    const double ratio = static_cast<double>(track) / limit;
    // Inverts HorizontalThumbPosition, which is why the 1 is added back: edge 59 in the same bar
    // gives 50 / 0.5 = 100. It uses the edge before clamping.
    drag.scrollBy = static_cast<int>((drag.thumbPosition - pieces.arrowStart.width + 1) / ratio) - axis.position;
  }
  drag.thumbPosition =
      ClampThumb(drag.thumbPosition, thumbWidth, pieces.arrowStart.width, width, pieces.arrowEnd.width);
  return drag;
}

int VerticalThumbHeight(int height, const ScrollAxis& axis, int firstRowHeight, const ScrollBarPieces& pieces) {
  if (axis.Limit() <= 1 || firstRowHeight <= 0) return 0;
  const int range = axis.Range();
  if (range <= 0 || axis.page > range) return 0;
  const int track = height - pieces.arrowStart.height - pieces.arrowEnd.height;
  // Track 100, page 10 and range 400 give 2, which is raised to the minimum of 6.
  const int64_t thumb =
      std::max<int64_t>(static_cast<int64_t>(track) * std::max(0, axis.page) / range, kMinimumVerticalThumb);
  return thumb >= track ? 0 : static_cast<int>(thumb);
}

int VerticalThumbPosition(int height, const ScrollAxis& axis, const ScrollBarPieces& pieces, int thumbHeight) {
  const int top = pieces.arrowStart.height;
  const int track = height - top - pieces.arrowEnd.height - thumbHeight;
  const int limit = axis.Limit();
  int position = top;
  if (limit > 0 && track > 0) position = top + static_cast<int>(static_cast<double>(track) * axis.position / limit);
  return ClampThumb(position, thumbHeight, top, height, pieces.arrowEnd.height);
}

VerticalDrag VerticalDragTo(int y, int height, const ScrollAxis& axis, const ScrollBarPieces& pieces, int thumbHeight,
                            int rowHeight, ListViewType view) {
  VerticalDrag drag;
  const int top = pieces.arrowStart.height;
  const int track = height - top - pieces.arrowEnd.height - thumbHeight;
  drag.thumbPosition = ClampThumb(y - thumbHeight / 2, thumbHeight, top, height, pieces.arrowEnd.height);
  const int limit = axis.Limit();
  if (track <= 0 || limit <= 0) return drag;
  const int offset = y - top - thumbHeight / 2;
  const int64_t target = std::clamp<int64_t>(static_cast<int64_t>(limit) * offset / track, 0, limit);
  const int delta = static_cast<int>(target) - axis.position;
  if (view == ListViewType::kReport || view == ListViewType::kList) {
    // In these views delta counts rows, so it is turned into pixels before the test. With range 40
    // the threshold is 20: one row of 18 pixels does nothing, two rows scroll by 36.
    const int64_t pixels = static_cast<int64_t>(delta) * rowHeight;
    const int threshold = std::min(axis.Range() / 2, kRowDragThresholdCap);
    if (std::llabs(pixels) > threshold) drag.scrollBy = static_cast<int>(pixels);
  } else if (std::abs(delta) > kIconDragThreshold) {
    drag.scrollBy = delta;
  }
  return drag;
}
