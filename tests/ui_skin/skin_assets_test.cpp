// The generated skins against the program: every picture the code can load exists in all three
// skins, every file of the manifest was written at its size, the generator writes the same bytes
// on every run, the colour file carries every key of the three skins, the pieces the scroll
// bars stretch stay even along the stretch, rounded buttons leave their corners transparent, and
// the help menu's text pages are there.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/desktop_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "platform/text_encoding.h"
#include "tests/ui_skin/test_bitmaps.h"
#include "ui/assets/manifest.h"
#include "ui/core/file_helpers.h"
#include "ui/views/core/menu_bar_actions.h"
#include "ui/core/program_file_path.h"
#include "ui/core/skin_colors.h"
#include "ui/core/menu_command_ids.h"

namespace {

namespace fs = std::filesystem;

const char* const kSkins[] = {"sea", "olive", "pink"};

std::string Slashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// A name the program joins to the program folder rather than to the skin folder.
bool BelowProgramFolder(const std::string& name) {
  for (const char* prefix : {"sound\\", "skin\\", "res\\", "Doc\\"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The files a name stands for below the program folder: once, or once per skin.
std::vector<std::string> FilesOf(const std::string& name) {
  if (BelowProgramFolder(name)) return {Slashes(name)};
  std::vector<std::string> files;
  for (const char* skin : kSkins) files.push_back(std::string("skin/") + skin + "/" + Slashes(name));
  return files;
}

std::string Unescape(const std::string& literal) { return std::regex_replace(literal, std::regex(R"(\\\\)"), "\\"); }

// Every picture and sound name in the desktop program's sources: literals naming a file below a
// folder, and the names the picture-name helpers build from a literal.
std::set<std::string> NamesInSources() {
  const std::regex literal(R"re("((?:[A-Za-z0-9_]+\\\\)+[A-Za-z0-9_-]+\.(?:bmp|wav|png))")re");
  const std::regex triState(R"re(LoadTriState\(\s*[^,()]+,\s*"([^"]+)"\s*\))re");
  const std::regex button(R"re(ButtonPictureName\(\s*"([^"]+)")re");
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(VORN_SOURCE_DIR) / "ui")) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
    if (path.parent_path().filename() == "assets") continue;  // the generator itself
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
      names.insert(Unescape((*it)[1]));
    }
    for (std::sregex_iterator it(source.begin(), source.end(), triState), end; it != end; ++it) {
      for (const char* ending : {"Out.bmp", "In.bmp", "Press.bmp"}) names.insert(Unescape((*it)[1]) + ending);
    }
    for (std::sregex_iterator it(source.begin(), source.end(), button), end; it != end; ++it) {
      for (const char* ending : {"BtnIn.bmp", "BtnOut.bmp"}) names.insert("buttons\\" + std::string((*it)[1]) + ending);
    }
  }
  return names;
}

TEST(SkinAssets, EveryPictureTheProgramCanLoadIsInEverySkin) {
  const std::set<std::string> names = NamesInSources();
  // The scan itself works: names written as literals and through the three-state rule.
  EXPECT_TRUE(names.count("frame\\topMid.bmp"));
  EXPECT_TRUE(names.count("sysmenu\\closePress.bmp"));
  for (const std::string& name : names) {
    for (const std::string& file : FilesOf(name)) {
      EXPECT_TRUE(fs::is_regular_file(fs::path(VORN_PROGRAM_DIR) / file)) << file << " is missing";
    }
  }
}

TEST(SkinAssets, EveryManifestFileIsWrittenAtItsSize) {
  const auto entries = assets::ReadManifest(std::string(VORN_SOURCE_DIR) + "/ui/assets/manifest.txt");
  ASSERT_GT(entries.size(), 200u);
  for (const auto& entry : entries) {
    std::vector<std::string> files;
    if (entry.scope == assets::ManifestEntry::Scope::Shared)
      files.push_back(Slashes(entry.path));
    else
      for (const char* skin : kSkins) files.push_back(std::string("skin/") + skin + "/" + Slashes(entry.path));
    for (const std::string& file : files) {
      const std::string path = (fs::path(VORN_PROGRAM_DIR) / file).string();
      ASSERT_TRUE(fs::is_regular_file(path)) << file << " (manifest line " << entry.line << ")";
      if (file.size() > 4 && file.compare(file.size() - 4, 4, ".bmp") == 0) {
        EXPECT_EQ(skintest::BmpSize(path), std::make_pair(entry.width, entry.height)) << file;
      }
    }
  }
}

TEST(SkinAssets, TheGeneratorWritesTheSameBytesOnEveryRun) {
  testsupport::TempDir out;
  testsupport::DesktopProcess generator(
      {VORN_SKIN_GENERATOR, std::string(VORN_SOURCE_DIR) + "/ui/assets/manifest.txt", out.path()}, {});
  ASSERT_TRUE(generator.Started());
  ASSERT_EQ(generator.WaitForExit(60000), 0) << generator.Output();
  size_t compared = 0;
  for (const auto& entry : fs::recursive_directory_iterator(out.path())) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), out.path());
    EXPECT_EQ(testsupport::ReadBytes(entry.path().string()),
              testsupport::ReadBytes((fs::path(VORN_PROGRAM_DIR) / relative).string()))
        << relative;
    ++compared;
  }
  EXPECT_GT(compared, 800u);
}

TEST(SkinAssets, TheColourFileSetsEveryKeyOfTheThreeSkins) {
  const std::string text = ReadTextFile(std::string(VORN_PROGRAM_DIR) + "/Doc/skinControl.vrx");
  for (SkinKind kind : {SkinKind::Sea, SkinKind::Olive, SkinKind::Pink}) {
    const std::string name = SkinBlockName(kind);
    const size_t open = text.find("<" + name + ">");
    const size_t close = text.find("</" + name + ">");
    ASSERT_NE(open, std::string::npos) << name;
    ASSERT_NE(close, std::string::npos) << name;
    const std::string block = text.substr(open, close - open);
    for (int entry = 0; entry < kSkinColorCount; ++entry) {
      const char* key = SkinColorKey(entry, kind);
      COLORREF colour = 0;
      if (!key) continue;
      EXPECT_TRUE(ReadSkinColor(&colour, block, key)) << name << " " << key;
    }
  }
  // Built-in colours that would spoil their skin are replaced in the shipped file: a wrong
  // background, and olive's pale texts.
  SkinColors colors(VORN_PROGRAM_DIR);
  EXPECT_EQ(colors.LoadSkinColors("sea")->at(kLeftViewBkColor), MakeColorRef(223, 249, 255));
  EXPECT_EQ(colors.LoadSkinColors("olive")->at(kBkColor), MakeColorRef(242, 249, 242));
  EXPECT_EQ(colors.LoadSkinColors("olive")->at(kTextColor), MakeColorRef(52, 82, 50));
  EXPECT_EQ(colors.LoadSkinColors("olive")->at(kTabUnselTextColor), MakeColorRef(64, 100, 56));
}

}  // namespace

// The middle of a scroll bar's thumb is stretched along the thumb: every row of the vertical
// piece, and every column of the horizontal one, is the same, or the stretch draws its features
// as long stripes.
TEST(SkinAssets, ThumbMiddlesAreEvenAlongTheStretch) {
  for (const char* skin : kSkins) {
    const fs::path folder = fs::path(VORN_PROGRAM_DIR) / "skin" / skin / "listCtrl";
    const std::string vertical = (folder / "VerticleScrollBarThumbMid.bmp").string();
    const auto [vw, vh] = skintest::BmpSize(vertical);
    for (int y = 1; y < vh; ++y) {
      for (int x = 0; x < vw; ++x) {
        EXPECT_EQ(skintest::BmpPixel(vertical, x, y), skintest::BmpPixel(vertical, x, 0))
            << skin << " " << x << "," << y;
      }
    }
    const std::string horizontal = (folder / "HorizontalScrollBarThumbMid.bmp").string();
    const auto [hw, hh] = skintest::BmpSize(horizontal);
    for (int x = 1; x < hw; ++x) {
      for (int y = 0; y < hh; ++y) {
        EXPECT_EQ(skintest::BmpPixel(horizontal, x, y), skintest::BmpPixel(horizontal, 0, y))
            << skin << " " << x << "," << y;
      }
    }
  }
}

// Rounded button pictures leave their corners to the window under them: the four corner pixels
// of the bottom bar's start button are its light blue key, and those of the check boxes black,
// in both looks and every skin.
TEST(SkinAssets, RoundedButtonsKeepTheirCornersTransparent) {
  const struct {
    const char* picture;
    uint32_t key;
  } pictures[] = {
      {"pic/bottomMenuPic/startOut.bmp", 0xEEF7FF},
      {"pic/bottomMenuPic/startIn.bmp", 0xEEF7FF},
      {"buttons/checkBtnOut.bmp", 0x000000},
      {"buttons/checkBtnIn.bmp", 0x000000},
  };
  for (const char* skin : kSkins) {
    for (const auto& p : pictures) {
      const std::string path = (fs::path(VORN_PROGRAM_DIR) / "skin" / skin / p.picture).string();
      const auto [w, h] = skintest::BmpSize(path);
      for (const auto& [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        EXPECT_EQ(skintest::BmpPixel(path, x, y), p.key) << skin << " " << p.picture << " " << x << "," << y;
      }
    }
  }
}

// The text pages of the help menu ship with the program: each file a command reads is there,
// GBK text with CR LF line ends that names what its title says.
TEST(SkinAssets, TheHelpMenusTextPagesShipWithTheProgram) {
  const struct {
    int command;
    const char* word;  // UTF-8, found in the page once it is read as GBK
  } pages[] = {
      {menucmd::kAbout, "版本说明"}, {menucmd::kPointsRules, "积分规则"}, {menucmd::kPenaltyRules, "处罚规则"}};
  for (const auto& page : pages) {
    const MenuBarAction action = MenuBarCommand(page.command, MenuBarEnvironment{});
    ASSERT_FALSE(action.text.empty()) << page.command;
    const std::string text = ReadTextFile(ResolveProgramFile(std::string(VORN_PROGRAM_DIR) + "/", action.text));
    ASSERT_FALSE(text.empty()) << action.text << " is missing";
    std::string utf8;
    ASSERT_TRUE(platform::GbkToUtf8(text, utf8)) << action.text;
    EXPECT_NE(utf8.find(page.word), std::string::npos) << action.text;
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << action.text;
  }
  // The version notes tell what this version does, and call none of its windows unfinished.
  std::string notes;
  ASSERT_TRUE(platform::GbkToUtf8(
      ReadTextFile(ResolveProgramFile(std::string(VORN_PROGRAM_DIR) + "/", "Doc\\VornVersion.txt")), notes));
  for (const char* unfinished : {"占位", "还没有做好", "尚未完成"}) {
    EXPECT_EQ(notes.find(unfinished), std::string::npos) << unfinished;
  }
  for (const char* part : {"下载列表", "下载属性对话框", "搜索结果页", "共享目录", "聊天窗口"}) {
    EXPECT_NE(notes.find(part), std::string::npos) << part;
  }
}
