#pragma once
// The colours of the three skins ("sea", "olive", "pink"): a table of 32 colours per skin, with
// built-in values, read once per run from the colour file "Doc\skinControl.vrx" of the program
// folder. The tables are cached in a SkinColors object that the application owns and hands to
// its windows; nothing here is process-wide.
//
// The key names and built-in values are constexpr data in this header, so the build's picture
// generator can paint from the same colours without linking the library.

#include <array>
#include <cstdint>
#include <string>

// A colour as the system stores it: 0x00BBGGRR.
using COLORREF = std::uint32_t;

constexpr COLORREF MakeColorRef(int red, int green, int blue) {
  return static_cast<COLORREF>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int ColorRefRed(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int ColorRefGreen(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int ColorRefBlue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

inline constexpr int kSkinColorCount = 32;
using SkinColorTable = std::array<COLORREF, kSkinColorCount>;

// The entries of a SkinColorTable.
enum SkinColorEntry : int {
  kBkColor = 0,          // dialogs, tab strip, check buttons, pages
  kTextColor = 1,        // text of dialogs, labels, lists, combo boxes, edits, pages
  kUrlBkColor = 2,       // link background (fixed)
  kUrlTextColor = 3,     // link text (fixed)
  kSplitterBkColor = 4,  // splitters
  kToolbarTextColor = 5,
  kToolbarTextInColor = 6,
  kMenuBkColor = 7,   // button bar background
  kMenuInColor = 8,   // menu button under the mouse
  kMenuOutColor = 9,  // menu button
  kMenuBorderColor = 10,
  kMenuItemBkColor = 11,
  kMenuItemBmpBkColor = 12,
  kTitleTextColor = 13,
  kDldViewBkColor = 14,   // download view
  kListBkColor = 15,      // lists, their even rows and scroll bars
  kListOddRowColor = 16,  // odd list rows (fixed, no key)
  kTabHeaderColor = 17,
  kTabUnselTopColor = 18,
  kTabUnselBottomColor = 19,
  kTabUnselBorderColor = 20,
  kTabSelTextColor = 21,
  kTabUnselTextColor = 22,
  kComboBoxBorderColor = 23,
  kComboBkColor = 24,
  kLeftViewBkColor = 25,
  kFriendTreeColor = 26,
  kShareTreeColor = 27,
  kMyNetworkPageBkColor = 28,
  kPersonalPageBkColor = 29,
  kSharePageBkColor = 30,
  kHistoryPageBkColor = 31,
};

enum class SkinKind { Sea = 0, Olive = 1, Pink = 2 };
inline constexpr int kSkinKindCount = 3;

// "sea", "olive" and "pink" (compared exactly) select their own skin; any other name is sea.
inline SkinKind SkinKindFromName(const std::string& name) {
  if (name == "olive") return SkinKind::Olive;
  if (name == "pink") return SkinKind::Pink;
  return SkinKind::Sea;
}
// "sea", "olive" or "pink".
constexpr const char* SkinName(SkinKind kind) {
  return kind == SkinKind::Olive ? "olive" : kind == SkinKind::Pink ? "pink" : "sea";
}
// The block element of the skin in the colour file: "SEA", "OLIVE" or "PINK".
constexpr const char* SkinBlockName(SkinKind kind) {
  return kind == SkinKind::Olive ? "OLIVE" : kind == SkinKind::Pink ? "PINK" : "SEA";
}

// The key of an entry in the skin's block: entry 16 has none (nullptr), and entry 28 is
// "MMPPBK_COLOR" in the sea block but "MMPBK_COLOR" in the others.
constexpr const char* SkinColorKey(int entry, SkinKind kind) {
  constexpr const char* kKeys[kSkinColorCount] = {
      "BK_COLOR",
      "TEXT_COLOR",
      "URL_BK_COLOR",
      "URL_TEXT_COLOR",
      "SPLITTERBK_COLOR",
      "TOOLBARTEXT_COLOR",
      "TOOLBARTEXTIN_COLOR",
      "MENUBK_COLOR",
      "MENUIN_COLOR",
      "MENUOUT_COLOR",
      "MENUBORDER_COLOR",
      "MENUITEMBK_COLOR",
      "MENUITEMBMPBK_COLOR",
      "TITLETEXT_COLOR",
      "DLDVIEWBK_COLOR",
      "LISTBK_COLOR",
      nullptr,
      "TABHEADER_COLOR",
      "TABUNSELTOP_COLOR",
      "TABUNSELBOTTOM_COLOR",
      "TABUNSELBORDER_COLOR",
      "TABSELTEXT_COLOR",
      "TABUNSELTEXT_COLOR",
      "COMBOBOXBORDER_COLOR",
      "COMBOBK_COLOR",
      "LEFTVIEWBK_COLOR",
      "FRIENDTREE_COLOR",
      "SHARETREE_COLOR",
      "MMPBK_COLOR",
      "PPBK_COLOR",
      "SPBK_COLOR",
      "HPBK_COLOR",
  };
  if (entry < 0 || entry >= kSkinColorCount) return nullptr;
  if (entry == kMyNetworkPageBkColor && kind == SkinKind::Sea) return "MMPPBK_COLOR";
  return kKeys[entry];
}

// The built-in table of a skin, used whole when its block is missing from the colour file.
// Entries 9, 14 and 23 are copies of entries 7, 0 and 17.
constexpr SkinColorTable BuiltInSkinColors(SkinKind kind) {
  constexpr int kRgb[kSkinKindCount][kSkinColorCount][3] = {
      {// sea
       {223, 249, 255}, {27, 64, 120},   {204, 230, 255}, {255, 0, 0},     {57, 154, 239},  {27, 64, 120},
       {255, 255, 0},   {198, 219, 255}, {192, 244, 254}, {0, 0, 0},       {85, 123, 254},  {192, 244, 254},
       {192, 219, 254}, {205, 255, 255}, {0, 0, 0},       {238, 248, 255}, {208, 238, 255}, {128, 173, 214},
       {238, 250, 255}, {167, 225, 254}, {153, 175, 253}, {255, 255, 255}, {68, 112, 151},  {0, 0, 0},
       {238, 248, 255}, {223, 24, 255},  {223, 249, 255}, {223, 249, 255}, {223, 249, 255}, {223, 249, 255},
       {223, 249, 255}, {223, 249, 255}},
      {// olive
       {255, 77, 0},    {85, 113, 83},   {194, 255, 224}, {255, 26, 26},   {61, 135, 61},   {27, 64, 120},
       {255, 255, 0},   {242, 249, 242}, {220, 254, 163}, {0, 0, 0},       {130, 185, 125}, {171, 254, 190},
       {208, 252, 58},  {230, 254, 221}, {0, 0, 0},       {238, 255, 248}, {208, 255, 238}, {123, 197, 160},
       {230, 253, 255}, {171, 249, 157}, {108, 236, 131}, {255, 255, 255}, {97, 136, 83},   {0, 0, 0},
       {238, 255, 248}, {242, 249, 242}, {242, 249, 242}, {242, 249, 242}, {231, 254, 238}, {231, 254, 238},
       {231, 254, 238}, {231, 254, 238}},
      {// pink
       {254, 250, 252}, {133, 5, 111},   {255, 229, 255}, {0, 64, 255},    {245, 154, 232}, {116, 10, 108},
       {255, 255, 0},   {255, 223, 250}, {254, 229, 249}, {0, 0, 0},       {233, 80, 203},  {254, 250, 252},
       {255, 223, 250}, {252, 233, 251}, {0, 0, 0},       {254, 250, 252}, {244, 230, 242}, {246, 154, 231},
       {252, 235, 252}, {247, 204, 245}, {242, 164, 236}, {255, 255, 255}, {142, 19, 133},  {0, 0, 0},
       {254, 239, 251}, {254, 243, 252}, {254, 250, 252}, {254, 250, 252}, {240, 249, 255}, {223, 249, 255},
       {223, 249, 255}, {223, 249, 255}},
  };
  const int k = static_cast<int>(kind);
  SkinColorTable table{};
  for (int i = 0; i < kSkinColorCount; ++i) table[i] = MakeColorRef(kRgb[k][i][0], kRgb[k][i][1], kRgb[k][i][2]);
  table[kMenuOutColor] = table[kMenuBkColor];
  table[kDldViewBkColor] = table[kBkColor];
  table[kComboBoxBorderColor] = table[kTabHeaderColor];
  return table;
}

// The odd-row colour set after a block was read (pink's differs from its built-in in blue).
constexpr COLORREF FixedOddRowColor(SkinKind kind) {
  return kind == SkinKind::Sea     ? MakeColorRef(208, 238, 255)
         : kind == SkinKind::Olive ? MakeColorRef(208, 255, 238)
                                   : MakeColorRef(244, 230, 252);
}

// Reads the elements key + "1", "2", "3" of the block text as red, green and blue (each the low
// 8 bits of its decimal value) and stores the colour into *entry. False, with *entry untouched,
// when one of the three is missing or is not a decimal number.
bool ReadSkinColor(COLORREF* entry, const std::string& block, const std::string& key);

// The skin's table from the text of the colour file: its block read over the built-in values
// (a key missing from the block keeps its built-in value), then the fixed entries 2, 3 and 16;
// the built-in table whole when the block is missing or empty.
SkinColorTable ParseSkinColorTable(const std::string& fileText, SkinKind kind);

// The colour tables of one installation, each read from the colour file on its first request
// and kept unchanged for the life of the object. User-interface thread only.
class SkinColors {
 public:
  // installDir: the install folder (GBK, with or without its trailing separator), which holds
  // the colour file "Doc\skinControl.vrx".
  explicit SkinColors(std::string installDir);

  // The table of the skin name (any other name than "sea", "olive" or "pink" is served as sea);
  // never null, valid as long as this object. Callers copy the entries they need.
  const SkinColorTable* LoadSkinColors(std::string skinName);

 private:
  std::string installDir_;
  std::array<SkinColorTable, kSkinKindCount> tables_{};
  std::array<bool, kSkinKindCount> loaded_{};
};
