#include "ui/skin/core/message_box_layout.h"

#include <list>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(MessageBoxLayoutTest, ButtonPlacesForTheThreeSets) {
  const PixelSize client{360, 230};
  const PixelSize wide{64, 24};
  const PixelSize narrow{50, 20};
  struct Case {
    int set;
    PixelSize ok, cancel;
    bool cancelShown;
    PixelPoint okAt, cancelAt;
    const char* okName;
    const char* cancelName;
  };
  const Case cases[] = {
      {0, wide, wide, false, {276, 181}, {0, 0}, "ok", nullptr},
      {1, wide, wide, true, {202, 181}, {276, 183}, "ok", "cancel"},  // Cancel 2 pixels lower
      {2, wide, wide, true, {202, 181}, {276, 181}, "yes", "no"},
      // Yes and No of different widths: Yes stands 10 pixels left of No.
      {2, narrow, wide, true, {216, 185}, {276, 181}, "yes", "no"},
      {5, wide, wide, false, {276, 181}, {0, 0}, "ok", nullptr},  // any other set is set 0
      {-1, wide, wide, false, {276, 181}, {0, 0}, "ok", nullptr},
  };
  for (const Case& c : cases) {
    const MessageBoxButtonPlaces places = PlaceMessageBoxButtons(c.set, client, c.ok, c.cancel);
    EXPECT_EQ(places.cancelShown, c.cancelShown) << c.set;
    EXPECT_EQ(places.ok, c.okAt) << c.set;
    if (c.cancelShown) {
      EXPECT_EQ(places.cancel, c.cancelAt) << c.set;
      EXPECT_EQ(places.cancel.x - (places.ok.x + c.ok.width), 10) << c.set;
    }
    const MessageBoxButtonNames names = ButtonNamesForSet(c.set);
    EXPECT_STREQ(names.ok, c.okName) << c.set;
    if (c.cancelName) {
      EXPECT_STREQ(names.cancel, c.cancelName) << c.set;
    } else {
      EXPECT_EQ(names.cancel, nullptr) << c.set;
    }
  }
}

TEST(MessageBoxLayoutTest, TheBoxGrowsWithItsMessageAndKeepsItsPartsApart) {
  struct Case {
    int messageHeight, maxHeight;
    int boxHeight, messageRoom;
  };
  const Case cases[] = {
      {0, 1024, 230, 51},     // up to three lines: the box as it always was
      {51, 1024, 230, 51},    //
      {52, 1024, 235, 56},    // taller: the room it needs and 4 rows more
      {68, 1024, 251, 72},    // a fourth line of 17 rows
      {153, 1024, 336, 157},  // nine lines
      {900, 600, 600, 421},   // no taller than the screen; the message is cut there
      {10, 100, 230, 51},     // never smaller than the box of three lines
  };
  for (const Case& c : cases) {
    const MessageBoxLayout layout = LayOutMessageBox(c.messageHeight, c.maxHeight);
    EXPECT_EQ(layout.box, (PixelSize{360, c.boxHeight})) << c.messageHeight;
    EXPECT_EQ(layout.message, PixelRect::FromSize(28, 42, 304, c.messageRoom)) << c.messageHeight;
    // The strip 2 rows under the message, the link 20 under the strip, the buttons' rows (25 above
    // the foot) below the link.
    EXPECT_EQ(layout.strip, (PixelPoint{20, layout.message.bottom + 2})) << c.messageHeight;
    EXPECT_EQ(layout.link, PixelRect::FromSize(20, layout.strip.y + 40 + 20, 310, 16)) << c.messageHeight;
    const MessageBoxButtonPlaces buttons = PlaceMessageBoxButtons(2, layout.box, {64, 24}, {64, 24});
    EXPECT_GE(buttons.ok.y, layout.link.bottom) << c.messageHeight;
    EXPECT_EQ(layout.box.height - (buttons.ok.y + 24), 25) << c.messageHeight;
  }
  // The three-line box has its parts where they always stood.
  const MessageBoxLayout small = LayOutMessageBox(34, 1024);
  EXPECT_EQ(small.strip, (PixelPoint{20, 95}));
  EXPECT_EQ(small.link.top, 155);
}

TEST(MessageBoxLayoutTest, CentredOnTheMainWindowOrTheScreenAndKeptOnTheScreen) {
  const PixelRect screen = PixelRect::FromSize(0, 0, 1280, 1024);
  const PixelSize box{360, 230};
  struct Case {
    PixelRect owner;
    PixelPoint at;
  };
  const Case cases[] = {
      {PixelRect::FromSize(100, 50, 1000, 800), {420, 335}},   // the main window's centre
      {PixelRect{}, {460, 397}},                               // no main window: the screen's
      {PixelRect::FromSize(1100, 900, 400, 300), {920, 794}},  // a window partly off the screen
      {PixelRect::FromSize(-300, -200, 400, 300), {0, 0}},     //
      {PixelRect::FromSize(500, 400, 100, 80), {370, 325}},    // a window smaller than the box
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceMessageBox(box, c.owner, screen), c.at) << c.owner.left << "," << c.owner.top;
  }
  // A box taller than the screen shows its top.
  EXPECT_EQ(PlaceMessageBox({360, 1100}, PixelRect{}, screen), (PixelPoint{460, 0}));
  EXPECT_EQ(MessageBoxAnswer(true), 1);
  EXPECT_EQ(MessageBoxAnswer(false), 0);
}

TEST(MessageBoxLayoutTest, TheLinkShowsAnAdvertisementOrTheWelcomeLine) {
  const MessageBoxLink welcome = ChooseMessageBoxLink({}, 7, "http://vorn.test/");
  EXPECT_EQ(welcome.text, GBK("欢迎使用Orvikvorn"));
  EXPECT_EQ(welcome.url, "http://vorn.test/");
  const std::list<std::string> ads = {"$one$#http://a.test/#", "$two$#http://b.test/#", "plain words"};
  EXPECT_EQ(ChooseMessageBoxLink(ads, 1, "").text, "two");
  EXPECT_EQ(ChooseMessageBoxLink(ads, 4, "").url, "http://b.test/");  // taken modulo the count
  const MessageBoxLink bad = ChooseMessageBoxLink(ads, 2, "http://vorn.test/");
  EXPECT_EQ(bad.text, "");
  EXPECT_EQ(bad.url, "");
}

}  // namespace
