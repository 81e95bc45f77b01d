/*
 * Works out a message box's place, buttons, answer and advertisement link as plain values, without
 * touching a window. Unknown button sets count as 0, a lone OK button.
 */
#include "ui/core/message_box_layout.h"

#include <iterator>

#include "common/gbk_text.h"
#include "ui/core/web_helpers.h"

int NormalizeButtonSet(int set) { return set == 1 || set == 2 ? set : 0; }

PixelPoint MessageBoxPosition(int desktopWidth, int desktopHeight) {
  // A 1920 by 1080 desktop gives x = 960 - 342 = 618 and y = 540 - 228 = 312.
  const int x = desktopWidth / 2 - static_cast<int>(desktopWidth * 0.2 / 2 + 150);
  const int y = desktopHeight / 2 - static_cast<int>(desktopHeight * 0.2 / 2 + 120);
  return {x, y};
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
      // Leaves 10 pixels between the buttons: with a client width of 400, cancel 80 and ok 70
      // wide, ok covers 220 to 290 and cancel starts at 300.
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
  // Must come before the modulo below, which would divide by zero for an empty list.
  if (ads.empty()) return {GBK("欢迎使用Orvikvorn"), productSite};
  auto it = ads.begin();
  // Wraps any pick into the list: 7 with three ads takes index 1, the second.
  std::advance(it, pick % ads.size());
  MessageBoxLink link;
  ParseTextAd(*it, link.text, link.url);
  return link;
}
