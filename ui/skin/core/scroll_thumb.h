#pragma once
// The thumb maths of the bars beside a skinned list: how long a thumb is, where it stands for a
// scroll position, and which position a dragged thumb asks for. No division is ever by a range,
// limit or track that can be 0: a list that cannot scroll shows no thumb, and dragging then
// scrolls nothing.

#include "ui/skin/core/list_layout.h"
#include "ui/skin/core/list_scroll_target.h"

// Keeps a thumb between the two arrows: not past the far arrow, then not before the near one.
int ClampThumb(int position, int length, int nearArrow, int extent, int farArrow);

// The horizontal thumb of a bar `width` wide: width x width / range when the list can scroll
// sideways, never narrower than its two end pieces together; 0 (no thumb) when the list cannot
// scroll or the thumb would not fit between the arrows.
int HorizontalThumbWidth(int width, const ScrollAxis& axis, const ScrollBarPieces& pieces);
// The room the horizontal thumb moves in.
int HorizontalTrack(int width, const ScrollBarPieces& pieces, int thumbWidth);
// The thumb's left edge for the list's position (the left arrow's edge when it cannot scroll).
int HorizontalThumbPosition(int width, const ScrollAxis& axis, const ScrollBarPieces& pieces, int thumbWidth);
// A thumb dragged with the mouse at x: its left edge there, and the pixels to scroll the list by.
struct HorizontalDrag {
  int thumbPosition = 0;
  int scrollBy = 0;
};
HorizontalDrag HorizontalDragTo(int x, int width, const ScrollAxis& axis, const ScrollBarPieces& pieces,
                                int thumbWidth);

// The vertical thumb of a bar `height` high: track x page / range, at least 6 pixels; 0 (no
// thumb) when the list scrolls by less than two units, has no rows, shows more than it holds,
// or when the thumb would fill the track.
int VerticalThumbHeight(int height, const ScrollAxis& axis, int firstRowHeight, const ScrollBarPieces& pieces);
// The thumb's top for the list's position: the whole track stands for positions 0 to the limit,
// so the thumb meets the down arrow at the end of the list.
int VerticalThumbPosition(int height, const ScrollAxis& axis, const ScrollBarPieces& pieces, int thumbHeight);
// A thumb dragged with the mouse at y: its top there and the pixels to scroll the list by (report
// and list views move when the rows' pixels pass half the row count, at most 250; icon views
// when they pass 50 pixels).
struct VerticalDrag {
  int thumbPosition = 0;
  int scrollBy = 0;
};
VerticalDrag VerticalDragTo(int y, int height, const ScrollAxis& axis, const ScrollBarPieces& pieces, int thumbHeight,
                            int rowHeight, ListViewType view);
