/*
 * Checks how the desktop's UI settings are made, loaded and saved, using real files in a temporary
 * folder. DefaultUISettings derives a set from the desktop size, SaveUISettings writes it to
 * "Doc/lastWindowInfo.vrx", and LoadUISettings reads it back or falls back to the defaults. The
 * reading tests take a complete saved file, change single elements and load the result. The last
 * argument of both calls is a folder that stands in for an empty save path.
 */
#include "ui/core/ui_settings.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace uixml;

constexpr DesktopSize kDesktop{1024, 768};

class UISettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home_ / "Doc"); }

  std::string SettingsPath() const { return home_ / "Doc/lastWindowInfo.vrx"; }
  void WriteSettings(const std::string& text) const { std::ofstream(SettingsPath(), std::ios::binary) << text; }

  // A complete file as the writer makes it.
  std::string CompleteFile() const {
    CUISettings settings = DefaultUISettings(kDesktop);
    settings.window.skinDir = "\\skin\\olive\\";
    settings.window.skinType = "olive";
    settings.options.savePath = "/data/down";
    SaveUISettings(settings, home_.path(), "");
    return testsupport::ReadBytes(SettingsPath());
  }

  testsupport::TempDir home_;
};

TEST_F(UISettingsTest, WindowIsCentredAtNinetyByEightyPercent) {
  // The rectangle is centred when right and bottom are taken as width and height: 52 + 920 + 52 =
  // 1024 and 77 + 614 + 77 = 768.
  const WindowRect rect = DefaultUISettings(kDesktop).window.rect;
  EXPECT_EQ(rect.left, 52);
  EXPECT_EQ(rect.top, 77);
  EXPECT_EQ(rect.right, 920);
  EXPECT_EQ(rect.bottom, 614);
}

TEST_F(UISettingsTest, MissingOrIncompleteFileGivesTheDefaults) {
  const CUISettings defaults = DefaultUISettings(kDesktop);
  auto expectDefaults = [&](const CUISettings& s) {
    EXPECT_EQ(s.window.skinDir, "\\skin\\sea\\");
    EXPECT_EQ(s.window.skinType, "sea");
    EXPECT_EQ(s.options.autoLogin, 1);
    EXPECT_EQ(s.options.forbidPopupWnd, 0);
    EXPECT_EQ(s.options.forbidSound, 0);
    EXPECT_EQ(s.options.closeSvrWhenClose, 0);
    EXPECT_EQ(s.options.alertSnd, "\\sound\\alert.wav");
    // Stays empty although the callers pass "/current": the current folder fills an empty path
    // only when a complete file was read.
    EXPECT_EQ(s.options.savePath, "");
    EXPECT_EQ(s.options.dirBrowseType, "1");
    EXPECT_EQ(s.window.rect.left, defaults.window.rect.left);
  };
  expectDefaults(LoadUISettings(SettingsPath(), kDesktop, "/current"));

  WriteSettings("");
  expectDefaults(LoadUISettings(SettingsPath(), kDesktop, "/current"));

  // Every element present but an empty "WINBOTTOM": the defaults, the default skin included.
  std::string text = CompleteFile();
  XmlSetValue(text, "WINBOTTOM", "");
  // Makes sure the element is still there but empty; with the element gone, the case would test
  // something else.
  ASSERT_NE(text.find("<WINBOTTOM/>"), std::string::npos);
  WriteSettings(text);
  expectDefaults(LoadUISettings(SettingsPath(), kDesktop, "/current"));
}

TEST_F(UISettingsTest, ReadsACompleteFile) {
  std::string text = CompleteFile();
  XmlSetValue(text, "WINLEFT", "-3000");  // a window on a second monitor
  XmlSetValue(text, "FORBIDSOUND", "0");
  // The default for this flag is 1, so reading 0 shows that the stored value is used.
  XmlSetValue(text, "AUTOSTARTFLASH", "0");
  WriteSettings(text);
  const CUISettings s = LoadUISettings(SettingsPath(), kDesktop, "/current");
  EXPECT_EQ(s.window.skinDir, "\\skin\\olive\\");
  EXPECT_EQ(s.window.skinType, "olive");
  EXPECT_EQ(s.window.rect.left, 52);  // stored numbers are never used for placement
  EXPECT_EQ(s.options.forbidSound, 0);
  EXPECT_EQ(s.options.autoStartFlash, 0);
  EXPECT_EQ(s.options.savePath, "/data/down");

  // A missing flag reads as set; an empty sound takes its default; an empty folder the current one.
  text = CompleteFile();
  // Removing a flag does not make the file incomplete, as the empty "WINBOTTOM" above does. The
  // flag then reads as 1 though its default is 0, so a missing element and a missing file are
  // different cases.
  XmlRemoveElement(text, "FORBIDSOUND");
  XmlSetValue(text, "ALERTSND", "");
  XmlSetValue(text, "SAVEPATH", "");
  WriteSettings(text);
  const CUISettings t = LoadUISettings(SettingsPath(), kDesktop, "/current");
  EXPECT_EQ(t.options.forbidSound, 1);
  EXPECT_EQ(t.options.alertSnd, "\\sound\\alert.wav");
  EXPECT_EQ(t.options.savePath, "/current");
}

TEST_F(UISettingsTest, SaveWritesEveryKeyAndTheAutoLoginIntoConfig) {
  const std::string config = home_ / "config.xml";
  std::ofstream(config, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Configuration>\r\n<ISAUTOLOGIN>0</ISAUTOLOGIN>\r\n"
         "<UID>7</UID>\r\n</Configuration>\r\n";
  CUISettings settings = DefaultUISettings(kDesktop);
  settings.options.forbidPopupWnd = 1;
  // savePath is still empty here, so the third argument is what gets written as SAVEPATH. The
  // default autoLogin of 1 replaces the 0 in config.xml.
  SaveUISettings(settings, home_.path(), "/current/save");

  const std::string file = testsupport::ReadBytes(SettingsPath());
  EXPECT_EQ(file.find("<LASTWINDOWINFO>\r\n<WINRECT>\r\n<WINLEFT>52</WINLEFT>\r\n"), 0u) << file;
  EXPECT_NE(file.find("<SAVEPATH>/current/save</SAVEPATH>\r\n"), std::string::npos);
  EXPECT_NE(file.find("<FORBIDPOPUPWND>1</FORBIDPOPUPWND>\r\n<AUTOSTARTFLASH>1</AUTOSTARTFLASH>\r\n"
                      "<FORBIDSOUND>0</FORBIDSOUND>\r\n"),
            std::string::npos);
  EXPECT_NE(file.find("<MYPHOTO/>\r\n"), std::string::npos);

  // The element moves to the end of "Configuration".
  EXPECT_EQ(testsupport::ReadBytes(config),
            "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\r\n<Configuration>\r\n<UID>7</UID>\r\n"
            "<ISAUTOLOGIN>1</ISAUTOLOGIN>\r\n</Configuration>\r\n");

  // What is saved reads back.
  const CUISettings back = LoadUISettings(SettingsPath(), kDesktop, "");
  EXPECT_EQ(back.options.forbidPopupWnd, 1);
  // The current folder is passed as empty, so this path can only have come from the file.
  EXPECT_EQ(back.options.savePath, "/current/save");
}

}  // namespace
