/*
 * Checks where a message box puts its buttons and itself, which button names and answers go with
 * it, and which link it shows. Each button set runs through the place function and the name
 * function together, so a set cannot be laid out as one kind and named as another. The link tests
 * feed entries of the form $text$#url# and expect the text and address back as separate fields.
 */
#include "ui/core/message_box_layout.h"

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
  // In these rows the rightmost button keeps 20 pixels to the right edge and 25 to the bottom: 360
  // - 64 - 20 = 276 and 230 - 24 - 25 = 181.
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
    // The place of a hidden Cancel is not compared, so the {0, 0} in those rows promises nothing.
    if (c.cancelShown) {
      EXPECT_EQ(places.cancel, c.cancelAt) << c.set;
      EXPECT_EQ(places.cancel.x - (places.ok.x + c.ok.width), 10) << c.set;
    }
    const MessageBoxButtonNames names = ButtonNamesForSet(c.set);
    EXPECT_STREQ(names.ok, c.okName) << c.set;
    // A set with one button must give a null name, not an empty string.
    if (c.cancelName) {
      EXPECT_STREQ(names.cancel, c.cancelName) << c.set;
    } else {
      EXPECT_EQ(names.cancel, nullptr) << c.set;
    }
  }
}

TEST(MessageBoxLayoutTest, PositionAndAnswer) {
  EXPECT_EQ(MessageBoxPosition(1024, 768), (PixelPoint{512 - 252, 384 - 196}));
  EXPECT_EQ(MessageBoxPosition(1280, 1024), (PixelPoint{640 - 278, 512 - 222}));
  EXPECT_EQ(MessageBoxPosition(1025, 769), (PixelPoint{512 - 252, 384 - 196}));  // truncated halves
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
  // Index 2 picks the entry without markers: text and address both come back empty, and the
  // welcome line is not used instead.
  const MessageBoxLink bad = ChooseMessageBoxLink(ads, 2, "http://vorn.test/");
  EXPECT_EQ(bad.text, "");
  EXPECT_EQ(bad.url, "");
}

}  // namespace
