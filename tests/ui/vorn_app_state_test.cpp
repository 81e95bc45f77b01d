// The application's state read from a program folder: the punishment marker, the settings with
// their skin (below the install folder) and save folder, "config.xml", the folders made at start;
// a skin switch; the skin folder as the settings file keeps it.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "ui/core/vorn_app_state.h"

namespace {

TEST(VornAppStateTest, TheStateIsReadFromTheProgramFolder) {
  testsupport::TempDir home, install;
  const std::string dir = home.path() + "/";
  const std::string installDir = install.path() + "/";
  CUISettings settings = DefaultUISettings({1280, 1024});
  settings.window.skinDir = "\\skin\\pink\\";
  settings.window.skinType = "pink";
  settings.options.savePath = "/data/downloads/";
  std::filesystem::create_directory(home / "Doc");
  SaveUISettings(settings, dir, "");
  // Written after SaveUISettings, which also puts the auto login into config.xml; opening the file
  // anew truncates it, so it holds just these two elements.
  std::ofstream(home / "config.xml") << "<UID>10001</UID><PubRoot>/data/share/</PubRoot>";
  // An empty file is enough: its presence sets punished, not its content.
  std::ofstream(home / "punish.txt") << "";

  SkinColors colors(installDir);
  VornAppState state;
  LoadAppState(state, dir, installDir, {1280, 1024}, colors);
  EXPECT_EQ(state.programDir, dir);
  EXPECT_EQ(state.installDir, installDir);
  EXPECT_TRUE(state.punished);
  EXPECT_EQ(state.skinType, "pink");
  EXPECT_EQ(state.skinPath, installDir + "skin/pink/");
  EXPECT_EQ(state.savePath, "/data/downloads/");
  EXPECT_EQ(state.userId, UserId{10001});
  EXPECT_EQ(state.config.pubRoot, "/data/share/");
  // The expected colours come from the same SkinColors object, so this checks which entry lands in
  // which field, not the colour values.
  EXPECT_EQ(state.dialogBkColor, (*colors.LoadSkinColors("pink"))[kBkColor]);
  EXPECT_EQ(state.splitterColor, (*colors.LoadSkinColors("pink"))[kSplitterBkColor]);
  EXPECT_EQ(state.fit.restore, (PixelRect{100, 100, 800, 800}));
  EXPECT_FALSE(state.fit.fitted);
  for (const char* folder : {"data", "Chat", "History", "Doc", "UserInfo"}) {
    EXPECT_TRUE(std::filesystem::is_directory(home / folder)) << folder;
    EXPECT_FALSE(std::filesystem::exists(install / folder)) << folder << ": the install folder is only read";
  }
  // The way back: installDir is cut off and the slashes become backslashes, which gives the form
  // the settings file was written with.
  EXPECT_EQ(RelativeSkinFolder(state), "\\skin\\pink\\");

  SetAppSkin(state, "olive", colors);
  EXPECT_EQ(state.skinPath, installDir + "skin/olive/");
  EXPECT_EQ(state.skinType, "olive");
  EXPECT_EQ(state.dialogTextColor, (*colors.LoadSkinColors("olive"))[kTextColor]);
  EXPECT_EQ(RelativeSkinFolder(state), "\\skin\\olive\\");
  state.skinPath = "/elsewhere/skin/sea/";
  EXPECT_EQ(RelativeSkinFolder(state), "/elsewhere/skin/sea/") << "a skin outside the folder stays whole";
}

}  // namespace
