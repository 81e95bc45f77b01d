/*
 * Checks how a skin turns a program folder, a skin folder and a picture name with backslashes into
 * a path, and which name decides its colours. The first test compares paths as text, while the
 * second creates files because the answer depends on the names present on disk. The last gives the
 * folder and the colours different names to tell the two inputs apart.
 */
#include "ui/skin/skin_context.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/ui_skin/test_failures.h"
#include "ui/core/skin_colors.h"

namespace {

TEST(SkinContext, PicturesLieBelowTheSkinFolderOfTheProgramFolder) {
  SkinColors colors("/opt/vorn/");
  skintest::NoFailure failure;
  struct Case {
    SkinContext skin;
    std::string skinPath;
  };
  // The slashes at the joints are present in some rows and absent in others, yet exactly one must
  // appear: "/opt/vorn" with "\skin\olive\" and "/opt/vorn/" with "skin\pink" both join correctly.
  const Case cases[] = {
      {SkinContext(colors, failure, "/opt/vorn/", "\\skin\\sea\\", "sea"), "/opt/vorn/skin/sea/"},
      {SkinContext(colors, failure, "/opt/vorn", "\\skin\\olive\\", "olive"), "/opt/vorn/skin/olive/"},
      {SkinContext(colors, failure, "/opt/vorn/", "skin\\pink", "pink"), "/opt/vorn/skin/pink/"},
      {SkinContext::ForSkin(colors, failure, "/opt/vorn/", "olive"), "/opt/vorn/skin/olive/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.skin.SkinPath(), c.skinPath);
    EXPECT_EQ(c.skin.PicturePath("dialog\\topLeft.bmp"), c.skinPath + "dialog/topLeft.bmp");
  }
}

// A picture the program names in one case is found when the skin holds it in another
// ("buttons\OKBtnOut.bmp", "buttons\okBtnOut.bmp"); the spelling on disk wins when both are there.
TEST(SkinContext, APictureIsFoundWhateverTheCaseItIsNamedIn) {
  testsupport::TempDir home;
  std::filesystem::create_directories(home / "skin/sea/buttons");
  std::ofstream(home / "skin/sea/buttons/okBtnOut.bmp") << "x";
  std::ofstream(home / "skin/sea/buttons/infoBtnIn.bmp") << "x";
  // Differs from the file above only in its first letter, so the two stay separate only on a
  // case-sensitive file system.
  std::ofstream(home / "skin/sea/buttons/InfoBtnIn.bmp") << "x";
  SkinColors colors(home.path());
  skintest::NoFailure failure;
  const SkinContext skin = SkinContext::ForSkin(colors, failure, home.path() + "/", "sea");
  const std::string folder = home.path() + "/skin/sea/buttons/";
  EXPECT_EQ(skin.PicturePath("buttons\\OKBtnOut.bmp"), folder + "okBtnOut.bmp");
  EXPECT_EQ(skin.PicturePath("Buttons\\okbtnout.BMP"), folder + "okBtnOut.bmp");
  EXPECT_EQ(skin.PicturePath("buttons\\InfoBtnIn.bmp"), folder + "InfoBtnIn.bmp");
  EXPECT_EQ(skin.PicturePath("buttons\\infoBtnIn.bmp"), folder + "infoBtnIn.bmp");
  // With no match in any case, the name comes back as given, with only its separator changed.
  EXPECT_EQ(skin.PicturePath("buttons\\noneBtnIn.bmp"), folder + "noneBtnIn.bmp");
}

TEST(SkinContext, ColoursFollowTheSkinNameNotTheFolder) {
  testsupport::TempDir home;
  SkinColors colors(home.path());
  skintest::NoFailure failure;
  const SkinContext skin(colors, failure, home.path(), "\\skin\\pink\\", "olive");
  EXPECT_EQ(skin.Colors(), BuiltInSkinColors(SkinKind::Olive));
  // Compares addresses: the skin hands out the very object that LoadSkinColors returns, not a
  // copy.
  EXPECT_EQ(&skin.Colors(), colors.LoadSkinColors("olive"));
  EXPECT_EQ(SkinContext::ForSkin(colors, failure, home.path(), "Pink").Colors(), BuiltInSkinColors(SkinKind::Sea));
}

}  // namespace
