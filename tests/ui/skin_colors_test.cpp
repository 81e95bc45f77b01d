/*
 * Checks how a skin's colour table comes about: from built-in values, overlaid by the skin's block
 * in Doc/skinControl.vrx, with a few entries the file cannot change. The helpers build such
 * blocks: Distinct makes the colours, BlockText writes them as elements and Block wraps them in
 * the skin's tags. Some tests hand that text straight to ParseSkinColorTable; others go through
 * SkinColors, with or without a file in a temporary home, and see that it keeps a table once
 * loaded.
 */
#include "ui/core/skin_colors.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

constexpr COLORREF Rgb(int r, int g, int b) { return MakeColorRef(r, g, b); }

// One skin's block with every key of the table set to the given colours.
std::string BlockText(SkinKind kind, const SkinColorTable& colors) {
  std::string text;
  for (int entry = 0; entry < kSkinColorCount; ++entry) {
    const char* key = SkinColorKey(entry, kind);
    if (!key) continue;
    const int rgb[3] = {ColorRefRed(colors[entry]), ColorRefGreen(colors[entry]), ColorRefBlue(colors[entry])};
    for (int i = 0; i < 3; ++i) {
      // The suffixes 1, 2 and 3 stand for red, green and blue, as in BK_COLOR1. Each element gets
      // a line of its own, which the without helper below relies on when it erases up to the
      // newline.
      const std::string tag = key + std::to_string(i + 1);
      text += "<" + tag + ">" + std::to_string(rgb[i]) + "</" + tag + ">\r\n";
    }
  }
  return text;
}

std::string Block(SkinKind kind, const std::string& body) {
  const std::string name = SkinBlockName(kind);
  return "<" + name + ">\r\n" + body + "</" + name + ">\r\n";
}

// A table whose every entry differs from the built-in ones.
SkinColorTable Distinct(int seed) {
  SkinColorTable t{};
  // Seed 20 gives entry 3 the colour (23, 103, 197) and entry 4 a green of 104. The replacements
  // in EdgesOfTheColourFile quote such numbers, so a change of this formula or of the seed there
  // has to be carried into them.
  for (int i = 0; i < kSkinColorCount; ++i) t[i] = Rgb(seed + i, 100 + i, 200 - i);
  return t;
}

class SkinColorsTest : public ::testing::Test {
 protected:
  // An ofstream creates no directory, so without Doc the colour file would silently not be
  // written.
  void SetUp() override { std::filesystem::create_directories(home_ / "Doc"); }
  void WriteColorFile(const std::string& text) const {
    // Each call replaces the whole file, and the temporary stream is closed before the call
    // returns, so a load right after sees the full text.
    std::ofstream(home_ / "Doc/skinControl.vrx", std::ios::binary) << text;
  }

  testsupport::TempDir home_;
};

TEST_F(SkinColorsTest, WithoutTheFileEverySkinShowsItsBuiltInColours) {
  SkinColors colors(home_.path());
  for (SkinKind kind : {SkinKind::Sea, SkinKind::Olive, SkinKind::Pink}) {
    EXPECT_EQ(*colors.LoadSkinColors(SkinName(kind)), BuiltInSkinColors(kind)) << SkinName(kind);
  }
  // Literal colours and entries that repeat one another pin the built-in table itself, which the
  // loop above only compares with its own source.
  const SkinColorTable olive = *colors.LoadSkinColors("olive");
  EXPECT_EQ(olive[kBkColor], Rgb(255, 77, 0));
  EXPECT_EQ(olive[kMenuOutColor], olive[kMenuBkColor]);
  EXPECT_EQ(olive[kDldViewBkColor], olive[kBkColor]);
  EXPECT_EQ(olive[kComboBoxBorderColor], olive[kTabHeaderColor]);
  EXPECT_EQ(colors.LoadSkinColors("sea")->at(kLeftViewBkColor), Rgb(223, 24, 255));
  EXPECT_EQ(colors.LoadSkinColors("pink")->at(kListOddRowColor), Rgb(244, 230, 242));
}

TEST_F(SkinColorsTest, ACompleteBlockIsReadExceptTheFixedEntries) {
  for (SkinKind kind : {SkinKind::Sea, SkinKind::Olive, SkinKind::Pink}) {
    const SkinColorTable wanted = Distinct(10 * static_cast<int>(kind));
    const SkinColorTable table = ParseSkinColorTable(Block(kind, BlockText(kind, wanted)), kind);
    const SkinColorTable builtIn = BuiltInSkinColors(kind);
    for (int entry = 0; entry < kSkinColorCount; ++entry) {
      // These two keep their built-in colours and the odd rows get a fixed one, whatever the block
      // holds. The last branch expects the file's colour, so an entry without a key would fail
      // there.
      if (entry == kUrlBkColor || entry == kUrlTextColor) {
        EXPECT_EQ(table[entry], builtIn[entry]) << SkinName(kind) << " entry " << entry;
      } else if (entry == kListOddRowColor) {
        EXPECT_EQ(table[entry], FixedOddRowColor(kind)) << SkinName(kind);
      } else {
        EXPECT_EQ(table[entry], wanted[entry]) << SkinName(kind) << " entry " << entry;
      }
    }
  }
  // Pink's odd rows after a block was read differ from its built-in value in blue only.
  EXPECT_EQ(FixedOddRowColor(SkinKind::Pink), Rgb(244, 230, 252));
}

// Blocks that differ from a complete one in one place, and the entry that shows it.
struct BlockCase {
  const char* name;
  SkinKind kind;
  std::string body;
  int entry;
  COLORREF expected;
};

TEST_F(SkinColorsTest, EdgesOfTheColourFile) {
  const SkinColorTable base = Distinct(20);
  auto replaced = [&](SkinKind kind, const std::string& from, const std::string& to) {
    std::string text = BlockText(kind, base);
    // The text searched for has to occur in the block: otherwise find gives npos and replace
    // throws. Its leading angle bracket keeps BK_COLOR1 from matching inside LISTBK_COLOR1.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  auto without = [&](SkinKind kind, const std::string& key) {
    std::string text = BlockText(kind, base);
    for (int i = 1; i <= 3; ++i) {
      const std::string element = "<" + key + std::to_string(i) + ">";
      const size_t at = text.find(element);
      text.erase(at, text.find('\n', at) + 1 - at);
    }
    return text;
  };
  // A component keeps its low byte, so 300 becomes 300 - 256 = 44 and -1 becomes 255. White space
  // around a number is skipped. One empty or non-decimal component leaves the whole entry at its
  // built-in colour: with 1x4 as green, the file's red and blue are not used either.
  const BlockCase cases[] = {
      // The sea block names entry 28 with two P: elements with one P are not read there.
      {"SeaReadsOnlyTwoPKey", SkinKind::Sea,
       without(SkinKind::Sea, "MMPPBK_COLOR") + "<MMPBK_COLOR1>1</MMPBK_COLOR1><MMPBK_COLOR2>2</MMPBK_COLOR2>"
                                                "<MMPBK_COLOR3>3</MMPBK_COLOR3>",
       kMyNetworkPageBkColor, BuiltInSkinColors(SkinKind::Sea)[kMyNetworkPageBkColor]},
      {"OliveReadsOnePKey", SkinKind::Olive, BlockText(SkinKind::Olive, base), kMyNetworkPageBkColor,
       base[kMyNetworkPageBkColor]},
      {"UrlTextInTheFileHasNoEffect", SkinKind::Sea,
       replaced(SkinKind::Sea, "<URL_TEXT_COLOR1>23<", "<URL_TEXT_COLOR1>0<"), kUrlTextColor, Rgb(255, 0, 0)},
      {"TextColorIsNotTakenFromUrlTextColor", SkinKind::Sea,
       replaced(SkinKind::Sea, "<URL_TEXT_COLOR1>23<", "<URL_TEXT_COLOR1>99<"), kTextColor, base[kTextColor]},
      {"ComponentKeepsItsLowByte", SkinKind::Pink, replaced(SkinKind::Pink, "<BK_COLOR1>20<", "<BK_COLOR1>300<"),
       kBkColor, Rgb(44, ColorRefGreen(base[kBkColor]), ColorRefBlue(base[kBkColor]))},
      {"NegativeComponent", SkinKind::Pink, replaced(SkinKind::Pink, "<BK_COLOR1>20<", "<BK_COLOR1>-1<"), kBkColor,
       Rgb(255, ColorRefGreen(base[kBkColor]), ColorRefBlue(base[kBkColor]))},
      {"ValueSpreadOverLines", SkinKind::Olive,
       replaced(SkinKind::Olive, "<BK_COLOR1>20</BK_COLOR1>", "<BK_COLOR1>\r\n 7\r\n</BK_COLOR1>"), kBkColor,
       Rgb(7, ColorRefGreen(base[kBkColor]), ColorRefBlue(base[kBkColor]))},
      {"MissingKeyKeepsBuiltIn", SkinKind::Olive, without(SkinKind::Olive, "LISTBK_COLOR"), kListBkColor,
       BuiltInSkinColors(SkinKind::Olive)[kListBkColor]},
      {"NonDecimalKeepsBuiltIn", SkinKind::Sea,
       replaced(SkinKind::Sea, "<SPLITTERBK_COLOR2>104<", "<SPLITTERBK_COLOR2>1x4<"), kSplitterBkColor,
       BuiltInSkinColors(SkinKind::Sea)[kSplitterBkColor]},
      {"EmptyComponentKeepsBuiltIn", SkinKind::Sea,
       replaced(SkinKind::Sea, "<SPLITTERBK_COLOR2>104<", "<SPLITTERBK_COLOR2><"), kSplitterBkColor,
       BuiltInSkinColors(SkinKind::Sea)[kSplitterBkColor]},
      {"OrderIsFree", SkinKind::Pink,
       "<TEXT_COLOR3>3</TEXT_COLOR3><TEXT_COLOR1>1</TEXT_COLOR1>\r\n<TEXT_COLOR2>2</TEXT_COLOR2>", kTextColor,
       Rgb(1, 2, 3)},
  };
  for (const BlockCase& c : cases) {
    const SkinColorTable table = ParseSkinColorTable(Block(c.kind, c.body), c.kind);
    EXPECT_EQ(table[c.entry], c.expected) << c.name;
  }
}

TEST_F(SkinColorsTest, MissingOrEmptyBlockGivesTheBuiltInTable) {
  // This full olive block also follows the empty sea one below, so a search running past the
  // closing sea tag would bring in olive's colours for any key both skins share.
  const std::string other = Block(SkinKind::Olive, BlockText(SkinKind::Olive, Distinct(1)));
  const std::string texts[] = {
      "",
      other,                                             // only another skin's block
      "<SEA></SEA>\r\n" + other,                         // an empty block
      "</SEA>" + BlockText(SkinKind::Sea, Distinct(1)),  // no opening tag
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(ParseSkinColorTable(text, SkinKind::Sea), BuiltInSkinColors(SkinKind::Sea)) << text.substr(0, 40);
  }
}

TEST_F(SkinColorsTest, OtherNamesAreServedAsSeaFromOneTable) {
  WriteColorFile(Block(SkinKind::Sea, BlockText(SkinKind::Sea, Distinct(5))));
  SkinColors colors(home_.path());
  const SkinColorTable* sea = colors.LoadSkinColors("sea");
  for (const char* name : {"Sea", "SEA", "", "blue", "sea "}) {
    // Compares addresses, not colours: these names share the sea table itself. The pointer is
    // still used after the loads, so a later load must not move or free a table.
    EXPECT_EQ(colors.LoadSkinColors(name), sea) << name;
  }
  EXPECT_EQ(sea->at(kBkColor), Distinct(5)[kBkColor]);
  EXPECT_NE(colors.LoadSkinColors("olive"), sea);
}

TEST_F(SkinColorsTest, EachTableIsReadOnceSoAnEditReachesOnlySkinsNotYetShown) {
  WriteColorFile(Block(SkinKind::Sea, BlockText(SkinKind::Sea, Distinct(1))) +
                 Block(SkinKind::Pink, BlockText(SkinKind::Pink, Distinct(2))));
  SkinColors colors(home_.path());
  EXPECT_EQ(colors.LoadSkinColors("sea")->at(kBkColor), Distinct(1)[kBkColor]);

  // Sea was loaded before this edit and keeps Distinct(1); pink is first asked for after it and
  // gets Distinct(4), not Distinct(2).
  WriteColorFile(Block(SkinKind::Sea, BlockText(SkinKind::Sea, Distinct(3))) +
                 Block(SkinKind::Pink, BlockText(SkinKind::Pink, Distinct(4))));
  EXPECT_EQ(colors.LoadSkinColors("sea")->at(kBkColor), Distinct(1)[kBkColor]);
  EXPECT_EQ(colors.LoadSkinColors("pink")->at(kBkColor), Distinct(4)[kBkColor]);
  // A new object (the next start) reads the edited file.
  EXPECT_EQ(SkinColors(home_.path()).LoadSkinColors("sea")->at(kBkColor), Distinct(3)[kBkColor]);
}

}  // namespace
