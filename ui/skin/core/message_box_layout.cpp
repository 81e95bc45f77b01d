/*
 * Works out the geometry, button set, link and answer of a message box from plain numbers, without
 * touching a window. LayOutMessageBox fixes the box height from the message height, and the strip
 * and link follow downwards from the message. PlaceMessageBox then positions a box of that size,
 * while the buttons are measured back from the right and bottom of the client area. Names and
 * places of buttons both go through NormalizeButtonSet, so an unknown set is treated alike in
 * each.
 */
#include "ui/skin/core/message_box_layout.h"

#include <algorithm>
#include <iterator>

#include "common/gbk_text.h"
#include "ui/core/web_helpers.h"

int NormalizeButtonSet(int set) { return set == 1 || set == 2 ? set : 0; }

namespace {

constexpr int kMessageTop = 42;
constexpr int kMessageLeft = 28;
constexpr int kMessageRoom = 51;  // three lines of the message font
constexpr int kStripGap = 2;
constexpr int kGrownMargin = 4;
constexpr int kStripWidth = 320;
constexpr int kStripHeight = 40;
constexpr int kLinkGap = 20;
constexpr int kLinkHeight = 16;

}  // namespace

MessageBoxLayout LayOutMessageBox(int messageHeight, int maxHeight) {
  // A message longer than three lines gets a little room of its own above the strip.
  const int grown = messageHeight > kMessageRoom ? messageHeight + kGrownMargin - kMessageRoom : 0;
  // A message 100 high grows the box by 100 + 4 - 51 = 53 to 283, and its room to 104. With
  // maxHeight 260 the box stops there and the room is 81. A maxHeight under 230 does not shrink
  // the box below its normal height.
  const int height = std::max(kMessageBoxHeight, std::min(kMessageBoxHeight + grown, maxHeight));
  const int room = kMessageRoom + (height - kMessageBoxHeight);
  MessageBoxLayout layout;
  layout.box = {kMessageBoxWidth, height};
  layout.message = PixelRect::FromSize(kMessageLeft, kMessageTop, kMessageTextWidth, room);
  layout.strip = {(kMessageBoxWidth - kStripWidth) / 2, layout.message.bottom + kStripGap};
  layout.link =
      PixelRect::FromSize(layout.strip.x, layout.strip.y + kStripHeight + kLinkGap, kMessageBoxWidth - 50, kLinkHeight);
  return layout;
}

PixelPoint PlaceMessageBox(PixelSize box, PixelRect owner, PixelRect screen) {
  const PixelRect around = owner.IsEmpty() ? screen : owner;
  // An owner narrower than the box gives a negative offset, which still centres it: left 100 and
  // width 300 put a 360 wide box at 70.
  const int x = around.left + (around.Width() - box.width) / 2;
  const int y = around.top + (around.Height() - box.height) / 2;
  // Kept on the screen, its top-left corner first.
  return {std::max(screen.left, std::min(x, screen.right - box.width)),
          std::max(screen.top, std::min(y, screen.bottom - box.height))};
}

MessageBoxButtonNames ButtonNamesForSet(int set) {
  switch (NormalizeButtonSet(set)) {
    case 1:
      return {"ok", "cancel"};
    case 2:
      return {"yes", "no"};
    default:
      return {"ok", nullptr};
  }
}

MessageBoxButtonPlaces PlaceMessageBoxButtons(int set, PixelSize client, PixelSize ok, PixelSize cancel) {
  MessageBoxButtonPlaces places;
  const int w = client.width;
  const int h = client.height;
  switch (NormalizeButtonSet(set)) {
    case 1:
      places.cancelShown = true;
      places.cancel = {w - cancel.width - 20, h - cancel.height - 23};
      // The 30 is the 20 pixel right margin plus the gap of 10: in a client 360 wide with buttons
      // of 70, Cancel starts at 270 and OK at 190, ending at 260.
      places.ok = {w - cancel.width - ok.width - 30, h - ok.height - 25};
      break;
    case 2:
      places.cancelShown = true;
      places.cancel = {w - cancel.width - 20, h - cancel.height - 25};
      places.ok = {w - cancel.width - ok.width - 30, h - ok.height - 25};
      break;
    default:
      places.ok = {w - ok.width - 20, h - ok.height - 25};
      break;
  }
  return places;
}

int MessageBoxAnswer(bool endedWithOk) { return endedWithOk ? 1 : 0; }

MessageBoxLink ChooseMessageBoxLink(const std::list<std::string>& ads, unsigned pick, const std::string& productSite) {
  if (ads.empty()) return {GBK("欢迎使用Orvikvorn"), productSite};
  auto it = ads.begin();
  // The list is not empty here, so the modulo is defined; pick 7 with 3 advertisements takes index
  // 1.
  std::advance(it, pick % ads.size());
  MessageBoxLink link;
  ParseTextAd(*it, link.text, link.url);
  return link;
}
