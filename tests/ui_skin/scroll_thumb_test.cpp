#include "ui/skin/core/scroll_thumb.h"

#include <gtest/gtest.h>

namespace {

// Arrows 16 x 16, thumb ends 5 pixels each.
ScrollBarPieces Pieces() { return {{16, 16}, {16, 16}, {5, 5}, {5, 5}}; }
ScrollBarPieces VerticalPieces() { return {{16, 16}, {16, 16}, {16, 5}, {16, 5}}; }

TEST(ScrollThumbTest, HorizontalThumbWidth) {
  const struct {
    const char* name;
    int width;
    ScrollAxis axis;
    int thumb;
  } cases[] = {
      {"a page of two", 400, {0, 0, 799, 400}, 200},
      {"cannot scroll: no thumb", 400, {0, 0, 399, 400}, 0},
      {"nothing at all: no thumb", 400, {0, 0, -1, 400}, 0},
      {"narrow: both end pieces", 400, {0, 0, 99999, 400}, 10},
      {"wider than the room between the arrows", 400, {0, 0, 404, 400}, 0},
      {"a bar too small for the ends", 30, {0, 0, 999, 20}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HorizontalThumbWidth(c.width, c.axis, Pieces()), c.thumb) << c.name;
}

TEST(ScrollThumbTest, HorizontalThumbPosition) {
  // Track = 400 - 16 - 200 - 16 - 3 = 165 for a limit of 400.
  EXPECT_EQ(HorizontalThumbPosition(400, {0, 0, 799, 400}, Pieces(), 200), 16);  // clamped at the arrow
  EXPECT_EQ(HorizontalThumbPosition(400, {200, 0, 799, 400}, Pieces(), 200), 16 + 82 - 1);
  EXPECT_EQ(HorizontalThumbPosition(400, {400, 0, 799, 400}, Pieces(), 200), 180);
  // A list that cannot scroll has a limit of 0: the thumb stays at the left arrow.
  EXPECT_EQ(HorizontalThumbPosition(400, {0, 0, 399, 400}, Pieces(), 0), 16);
  EXPECT_EQ(HorizontalThumbPosition(400, {0, 0, -1, 400}, Pieces(), 0), 16);
}

TEST(ScrollThumbTest, HorizontalDrag) {
  // The thumb's middle dragged to x 200: its left edge at 100, position (100 - 16 + 1) / 0.4125.
  HorizontalDrag drag = HorizontalDragTo(200, 400, {0, 0, 799, 400}, Pieces(), 200);
  EXPECT_EQ(drag.thumbPosition, 100);
  EXPECT_EQ(drag.scrollBy, 206);
  // No limit or no track: nothing to scroll by, whatever the mouse does.
  EXPECT_EQ(HorizontalDragTo(300, 400, {0, 0, 399, 400}, Pieces(), 0).scrollBy, 0);
  EXPECT_EQ(HorizontalDragTo(300, 240, {0, 0, 999, 200}, Pieces(), 205).scrollBy, 0);
}

TEST(ScrollThumbTest, VerticalThumbHeight) {
  // A bar 432 high has a track of 400.
  const struct {
    const char* name;
    ScrollAxis axis;
    int firstRowHeight;
    int thumb;
  } cases[] = {
      {"a quarter shows", {0, 0, 99, 25}, 18, 100},
      {"never below 6 pixels", {0, 0, 99999, 25}, 18, 6},
      {"shows more than it holds", {0, 0, 9, 25}, 18, 0},
      {"scrolls by one row only", {0, 0, 25, 25}, 18, 0},
      {"no rows", {0, 0, 99, 25}, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VerticalThumbHeight(432, c.axis, c.firstRowHeight, VerticalPieces()), c.thumb) << c.name;
  // A bar shorter than its arrows and the smallest thumb shows none.
  EXPECT_EQ(VerticalThumbHeight(36, {0, 0, 99999, 25}, 18, VerticalPieces()), 0);
}

// The whole track stands for positions 0 to the limit: at the last position the thumb touches
// the down arrow (read over the row count, it would stop a quarter of the track short).
TEST(ScrollThumbTest, VerticalThumbReachesTheEndOfItsTrackAtTheEndOfTheList) {
  const ScrollAxis top{0, 0, 99, 25};
  const ScrollAxis middle{30, 0, 99, 25};
  const ScrollAxis end{75, 0, 99, 25};
  EXPECT_EQ(VerticalThumbPosition(432, top, VerticalPieces(), 100), 16);
  EXPECT_EQ(VerticalThumbPosition(432, middle, VerticalPieces(), 100), 16 + 120);
  EXPECT_EQ(VerticalThumbPosition(432, end, VerticalPieces(), 100) + 100, 432 - 16);
  // No limit or no track: the thumb stays at the up arrow.
  EXPECT_EQ(VerticalThumbPosition(432, {0, 0, 9, 25}, VerticalPieces(), 0), 16);
  EXPECT_EQ(VerticalThumbPosition(40, middle, VerticalPieces(), 8), 16);
}

TEST(ScrollThumbTest, VerticalDrag) {
  const ScrollAxis axis{0, 0, 99, 25};  // limit 75, track 300 with a 100-pixel thumb
  // Thumb middle to y 216: offset 150, half the track: position 37, 37 rows of 18 pixels.
  VerticalDrag drag = VerticalDragTo(216, 432, axis, VerticalPieces(), 100, 18, ListViewType::kReport);
  EXPECT_EQ(drag.thumbPosition, 166);
  EXPECT_EQ(drag.scrollBy, 37 * 18);
  // Rows' pixels within half the row count do not move the list.
  EXPECT_EQ(VerticalDragTo(70, 432, axis, VerticalPieces(), 100, 18, ListViewType::kReport).scrollBy, 0);
  // Dragged past the end: held to the limit.
  EXPECT_EQ(VerticalDragTo(900, 432, axis, VerticalPieces(), 100, 18, ListViewType::kReport).scrollBy, 75 * 18);
  // Icon views move by pixels, when more than 50.
  const ScrollAxis pixels{100, 0, 1519, 222};  // limit 1298
  EXPECT_EQ(VerticalDragTo(66 + 16, 432, pixels, VerticalPieces(), 100, 18, ListViewType::kIcon).scrollBy, 0);
  EXPECT_EQ(VerticalDragTo(216, 432, pixels, VerticalPieces(), 100, 18, ListViewType::kIcon).scrollBy, 649 - 100);
  // A track of 0 (the thumb fills the room between the arrows) scrolls nothing.
  EXPECT_EQ(VerticalDragTo(50, 132, axis, VerticalPieces(), 100, 18, ListViewType::kReport).scrollBy, 0);
}

}  // namespace
