/*
 * Computes hit zones, drag results, picture places and click decisions from the coordinates passed
 * in. The zone FindResizeZone gives for a point selects the cursor, takes precedence over moving
 * when the dialog is resizable, and tells ResizeByZone which edges follow the pointer. Only
 * MaximiseToggle keeps state between calls.
 */
#include "ui/core/dialog_frame.h"

#include <algorithm>
#include <cmath>

ResizeZone FindResizeZone(PixelPoint p, PixelRect w) {
  const bool insideX = w.left < p.x && p.x < w.right;
  const bool insideY = w.top < p.y && p.y < w.bottom;
  const bool nearLeft = p.x < w.left + kResizeCorner;
  const bool nearRight = w.right - kResizeCorner < p.x;
  // Corners exist only inside the window and reach 14 pixels along the horizontal edges but 7 down
  // or up. With a window from (0, 0) to (100, 100), (10, 3) is TopLeft, while (3, 10) is already
  // Left.
  if (insideX && insideY && p.y < w.top + kResizeEdge) {
    if (nearLeft) return ResizeZone::TopLeft;
    if (nearRight) return ResizeZone::TopRight;
  }
  if (insideX && insideY && w.bottom - kResizeEdge < p.y) {
    if (nearLeft) return ResizeZone::BottomLeft;
    if (nearRight) return ResizeZone::BottomRight;
  }
  // Edge bands also cover points just outside, so (10, -3) is Top in that window, but a point
  // diagonally off a corner, such as (-3, -3), has no zone.
  if (insideX && w.bottom - kResizeEdge < p.y && p.y < w.bottom + kResizeEdge) return ResizeZone::Bottom;
  if (insideX && w.top - kResizeEdge < p.y && p.y < w.top + kResizeEdge) return ResizeZone::Top;
  if (insideY && w.left - kResizeEdge < p.x && p.x < w.left + kResizeEdge) return ResizeZone::Left;
  if (insideY && w.right - kResizeEdge < p.x && p.x < w.right + kResizeEdge) return ResizeZone::Right;
  return ResizeZone::None;
}

SizingCursor CursorForZone(ResizeZone zone) {
  switch (zone) {
    case ResizeZone::TopLeft:
    case ResizeZone::BottomRight:
      return SizingCursor::NorthWestSouthEast;
    case ResizeZone::TopRight:
    case ResizeZone::BottomLeft:
      return SizingCursor::NorthEastSouthWest;
    case ResizeZone::Top:
    case ResizeZone::Bottom:
      return SizingCursor::NorthSouth;
    case ResizeZone::Left:
    case ResizeZone::Right:
      return SizingCursor::WestEast;
    case ResizeZone::None:
      break;
  }
  return SizingCursor::None;
}

PixelRect ResizeByZone(PixelRect start, ResizeZone zone, int dx, int dy, PixelSize minimum) {
  PixelRect r = start;
  const bool left = zone == ResizeZone::Left || zone == ResizeZone::TopLeft || zone == ResizeZone::BottomLeft;
  const bool right = zone == ResizeZone::Right || zone == ResizeZone::TopRight || zone == ResizeZone::BottomRight;
  const bool top = zone == ResizeZone::Top || zone == ResizeZone::TopLeft || zone == ResizeZone::TopRight;
  const bool bottom = zone == ResizeZone::Bottom || zone == ResizeZone::BottomLeft || zone == ResizeZone::BottomRight;
  // Worked out from the starting rectangle, so dx and dy are the whole drag, not the last step.
  // With left 100, right 300 and a minimum width of 150, dx = 80 gives min(180, 150): the left
  // edge stops at 150.
  if (left) r.left = std::min(start.left + dx, start.right - minimum.width);
  if (right) r.right = std::max(start.right + dx, start.left + minimum.width);
  if (top) r.top = std::min(start.top + dy, start.bottom - minimum.height);
  if (bottom) r.bottom = std::max(start.bottom + dy, start.top + minimum.height);
  return r;
}

std::array<PixelRect, kFramePieceCount> FramePieceRects(int w, int h, const FramePieceSizes& s) {
  const PixelSize& tl = s[kFrameTopLeft];
  const PixelSize& tm = s[kFrameTopMid];
  const PixelSize& tr = s[kFrameTopRight];
  const PixelSize& l = s[kFrameLeft];
  const PixelSize& r = s[kFrameRight];
  const PixelSize& bl = s[kFrameBottomLeft];
  const PixelSize& br = s[kFrameBottomRight];
  const PixelSize& b = s[kFrameBottom];
  // In FramePiece order, so a picture and its rectangle share an index. The top strip and the
  // top-right picture meet at w - r.width, whatever the top-right picture's own width.
  return {{
      {0, 0, tl.width, tl.height},
      {tl.width, 0, w - r.width, tm.height},
      {w - r.width, 0, w - r.width + tr.width, tr.height},
      {0, tl.height, l.width, h - bl.height},
      {w - r.width, tr.height, w, h - br.height},
      {0, h - bl.height, bl.width, h},
      {w - br.width, h - br.height, w, h},
      {bl.width, h - b.height, w - br.width, h},
  }};
}

std::vector<int> RoundedCornerCuts(int radius) {
  std::vector<int> cuts;
  for (int row = 0; row < radius; ++row) {
    // The circle's half-width at the middle of the row, counted from the corner's centre.
    const double dy = radius - row - 0.5;
    const double inside = std::sqrt(std::max(0.0, static_cast<double>(radius) * radius - dy * dy));
    // For radius 12, row 0 has dy 11.5 and a half-width of about 3.4, rounded to 3, so 9 pixels
    // are cut; row 11 cuts none.
    cuts.push_back(std::max(0, radius - static_cast<int>(std::lround(inside))));
  }
  return cuts;
}

int DialogCaptionBaseline(int topBandHeight, int emHeight) { return CentredTextBaseline(0, topBandHeight, emHeight); }

int CaptionBarX(int clientRight, int barWidth, int rightPictureWidth) {
  return clientRight - barWidth - rightPictureWidth - 8;
}

FramePress DecideFramePress(PixelPoint client, int clientWidth, int topBandHeight, bool resizable, ResizeZone zone) {
  // Tested before the move because the top edge's zones overlap the band; a dialog that cannot be
  // resized moves there instead.
  if (resizable && zone != ResizeZone::None) return FramePress::Resize;
  if (PixelRect{0, 0, clientWidth, topBandHeight}.Contains(client)) return FramePress::Move;
  return FramePress::None;
}

FrameDoubleClick DecideFrameDoubleClick(PixelPoint client, int clientWidth, PixelSize topLeft, int topBandHeight,
                                        bool resizable) {
  // Starting right of the top-left picture leaves that picture to the close test below, which
  // applies to fixed-size dialogs too.
  if (resizable && PixelRect{topLeft.width, 0, clientWidth, topBandHeight}.Contains(client)) {
    return FrameDoubleClick::ToggleMaximise;
  }
  if (PixelRect{0, 0, topLeft.width, topLeft.height}.Contains(client)) return FrameDoubleClick::Close;
  return FrameDoubleClick::None;
}

PixelRect MaximiseToggle::Toggle(PixelRect current, PixelRect workArea) {
  // On the way back both arguments are ignored, so a move made while maximised does not alter the
  // restored rectangle.
  if (maximised_) {
    maximised_ = false;
    return saved_;
  }
  // Saving an empty rectangle would make the next toggle restore the dialog to no size.
  if (current.IsEmpty()) return current;
  saved_ = current;
  maximised_ = true;
  return workArea;
}
