/*
 * Places the download view's parts by plain arithmetic on pixel sizes, first the panes of the view
 * and then the parts inside its list window.
 */
#include "ui/files/core/download_view_layout.h"

namespace {

// The main window's band above the panes, which the pane button keeps level below.
constexpr int kTopBand = 108;

}  // namespace

DownloadViewLayout LayOutDownloadView(PixelSize client, int mainClientHeight, PixelSize button, int stripWidth) {
  DownloadViewLayout layout;
  // The width takes off a further 4, so the list ends 4 pixels short of the strip.
  layout.list = PixelRect::FromSize(button.width, 0, client.width - stripWidth - button.width - 4, client.height + 8);
  layout.rightStrip = PixelRect::FromSize(client.width - stripWidth, 0, stripWidth, client.height);
  // With a client height of 500, a main height of 700 and a button height of 92, this gives 500 -
  // 250 + 12 = 262, so top is 170.
  const int bottom = client.height - (mainClientHeight - button.height - kTopBand) / 2 + 12;
  if (bottom >= 0) {
    // A button taller than bottom is cut to start at 0, not moved above the view.
    const int top = button.height < bottom ? bottom - button.height : 0;
    layout.buttonShown = true;
    layout.button = {0, top, button.width, bottom};
  }
  return layout;
}

DownloadListLayout LayOutDownloadList(PixelSize client, int vbarWidth, int hbarHeight) {
  DownloadListLayout layout;
  layout.list = PixelRect::FromSize(6, 4, client.width - vbarWidth - 12, client.height - hbarHeight - 32);
  const int top = client.height - 24;
  // Left and width pairs: each text starts where the one before ends (10 + 170 = 180), whatever
  // the client's width.
  const int at[4][2] = {{10, 170}, {180, 140}, {320, 170}, {490, 150}};
  for (int i = 0; i < 4; ++i) layout.texts[i] = PixelRect::FromSize(at[i][0], top, at[i][1], 15);
  return layout;
}
