// The spare skinned label's model, the combo boxes' and edit's geometry and the program's
// sounds: the small decisions of the simpler skinned controls.

#include "ui/skin/core/skin_static_look.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/skin/core/combo_geometry.h"
#include "ui/core/sound_player.h"

namespace {

TEST(SkinStaticLookTest, HoverColourAndUnderlineComeBackWhenTheMouseLeaves) {
  SkinStaticLook look;
  look.textColor = MakeColorRef(10, 20, 30);
  look.underline = true;
  look.SetUnderlineOnHover(true);
  EXPECT_FALSE(look.underline);
  EXPECT_TRUE(look.Enter());
  EXPECT_FALSE(look.Enter());
  EXPECT_TRUE(look.underline);
  EXPECT_EQ(look.underlineColor, SkinStaticLook::kHoverColor);
  EXPECT_EQ(look.textColor, SkinStaticLook::kHoverColor);
  EXPECT_TRUE(look.Leave());
  EXPECT_FALSE(look.underline);
  EXPECT_EQ(look.textColor, MakeColorRef(10, 20, 30));
  look.SetUnderlineOnHover(false);
  EXPECT_TRUE(look.underline);  // the flag kept aside comes back

  SkinStaticLook plain;
  plain.colorOnHover = false;
  plain.Enter();
  EXPECT_EQ(plain.textColor, MakeColorRef(0, 0, 0));
}

TEST(SkinStaticLookTest, PicturesAndLayout) {
  SkinStaticLook look;
  EXPECT_EQ(look.PictureIndex(false, false, false), -1);
  EXPECT_EQ(look.PictureIndex(true, true, true), 0);
  look.Enter();
  EXPECT_EQ(look.PictureIndex(true, true, true), 1);
  EXPECT_EQ(look.PictureIndex(true, false, true), 0);
  look.Toggle();
  EXPECT_EQ(look.PictureIndex(true, true, true), 2);
  EXPECT_EQ(look.PictureIndex(true, true, false), 1);

  // No pictures: the text at x 4, centred vertically.
  SkinStaticLayout l = LayOutSkinStatic({0, 0, 200, 24}, {0, 0}, 5, 14, 7);
  EXPECT_EQ(l.iconWidth, 0);
  EXPECT_EQ(l.text, (PixelPoint{4, 5}));
  EXPECT_EQ(l.underlineFrom, (PixelPoint{2, 20}));
  EXPECT_EQ(l.underlineTo, (PixelPoint{37, 20}));
  // An icon keeps its aspect ratio at the label's height.
  l = LayOutSkinStatic({1, 1, 199, 25}, {16, 8}, 0, 14, 7);
  EXPECT_EQ(l.iconWidth, 48);
  EXPECT_EQ(l.text.x, 1 + 48 + 4);
  // A picture without height is no icon (no division by zero).
  EXPECT_EQ(LayOutSkinStatic({0, 0, 200, 24}, {16, 0}, 0, 14, 7).iconWidth, 0);
}

TEST(SkinStaticLookTest, ComboAndEditGeometry) {
  EXPECT_EQ(ComboArrowRect({0, 0, 150, 22}, {16, 16}), (PixelRect{132, 4, 148, 20}));
  // 30 items of 15 pixels under a 20-pixel field with 2-pixel edges.
  EXPECT_EQ(ComboDropHeight(20, 30, 15, 2), 20 + 450 + 8);
  EXPECT_EQ(ComboDropHeight(20, 0, 15, 2), 28);
  const EditMargins m = EditMarginRects({0, 0, 100, 20}, {2, 2});
  EXPECT_EQ(m.left, (PixelRect{-2, -2, 2, 21}));
  EXPECT_EQ(m.top, (PixelRect{0, -2, 101, 2}));
}

class RecordingPlayer : public SoundPlayer {
 public:
  void Play(const std::string& path) override { played.push_back(path); }
  std::vector<std::string> played;
};

TEST(SkinStaticLookTest, SoundsPlayUnlessTheUserForbadeThem) {
  RecordingPlayer player;
  UIOptionSettings options;
  EXPECT_TRUE(PlayProgramSound(player, options, "/opt/vorn/", kPopupSound));
  options.forbidSound = 1;
  EXPECT_FALSE(PlayProgramSound(player, options, "/opt/vorn/", kPopupSound));
  EXPECT_EQ(player.played, (std::vector<std::string>{"/opt/vorn/sound/system.wav"}));
}

}  // namespace
