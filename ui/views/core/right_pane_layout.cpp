/*
 * Plain arithmetic from sizes to rectangles and from points to yes or no; nothing is stored
 * between calls.
 */
#include "ui/views/core/right_pane_layout.h"

namespace {
constexpr int kTopPaneHeight = 108;
constexpr int kPageLeft = 6;
constexpr int kEdgeZone = 7;
}  // namespace

RightPaneRects LayOutRightPane(int cx, int cy, int rightImageWidth, int frameClientHeight, PixelSize showLeft,
                               PixelSize showDownload) {
  RightPaneRects rects;
  // The 13 pixels are 6 on the left and 7 on the right: with cx 800 and a picture 20 wide the page
  // ends at 773, and the picture starts at 776.
  rects.page = PixelRect::FromSize(kPageLeft, 0, cx - rightImageWidth - 13, cy - 6);
  // Centred in the rows below the top pane: (708 - 108 - 100) / 2 = 250 for a button 100 high.
  rects.showLeft = PixelRect::FromSize(0, (frameClientHeight - kTopPaneHeight - showLeft.height) / 2, showLeft.width,
                                       showLeft.height);
  rects.showDownload = PixelRect::FromSize((cx - showDownload.width) / 2, cy - showDownload.height, showDownload.width,
                                           showDownload.height);
  return rects;
}

PixelRect RightEdgePicture(int cx, int cy, int rightImageWidth) {
  return PixelRect::FromSize(cx - rightImageWidth - 4, 0, rightImageWidth, cy);
}

bool RightPaneShowsSizingCursor(PixelPoint point, PixelRect pane) {
  return point.y >= pane.top && point.y <= pane.bottom && point.x >= pane.right - 12 &&
         point.x <= pane.right + kEdgeZone;
}

bool RightPanePressResizes(PixelPoint point, PixelRect window) {
  // With the right edge at 1000, x from 994 to 1006 counts.
  return point.y > window.top && point.y < window.bottom && point.x > window.right - kEdgeZone &&
         point.x < window.right + kEdgeZone;
}
