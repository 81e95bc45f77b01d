#include "ui/core/list_cell_colors.h"

#include <gtest/gtest.h>

namespace {

TEST(ListCellColoursTest, LinkColumnAndAlternatingRows) {
  const SkinColorTable c = BuiltInSkinColors(SkinKind::Sea);
  const ListCellColours plainText{c[kTextColor], true, c[kListBkColor]};
  const ListCellColours link{c[kUrlTextColor], false, 0};
  const struct {
    ListStyle style;
    int row;
    int column;
    ListCellColours look;
  } cases[] = {
      // The plain list: column 1 is the link column on the list's own background.
      {ListStyle::kPlain, 0, 0, plainText},
      {ListStyle::kPlain, 0, 1, link},
      {ListStyle::kPlain, 1, 1, link},
      {ListStyle::kPlain, 1, 0, {c[kTextColor], true, c[kListOddRowColor]}},
      {ListStyle::kPlain, 0, 2, plainText},
      // The styled list: column 2, and every cell of a row on the row's colour.
      {ListStyle::kStyled, 0, 1, plainText},
      {ListStyle::kStyled, 0, 2, {c[kUrlTextColor], true, c[kListBkColor]}},
      {ListStyle::kStyled, 1, 2, {c[kUrlTextColor], true, c[kListOddRowColor]}},
      {ListStyle::kStyled, 3, 0, {c[kTextColor], true, c[kListOddRowColor]}},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(ListCellColoursOf(k.style, c, k.row, k.column), k.look) << static_cast<int>(k.style) << k.row << k.column;
  }
}

// The selection's text reads at 4.5:1 at least on every skin: white on the 45 % tone where it
// already does (sea), on a deeper one where it would not (pink); without the focus, the text
// colour on the 35 % pale tone (sea), or a paler one (olive's built-in green).
TEST(ListCellColoursTest, SelectedRowsReadOnEverySkin) {
  const COLORREF white = MakeColorRef(255, 255, 255);
  for (SkinKind kind : {SkinKind::Sea, SkinKind::Olive, SkinKind::Pink}) {
    const SkinColorTable c = BuiltInSkinColors(kind);
    const ListCellColours focused = ListSelectionColours(c, true);
    EXPECT_EQ(focused.text, white) << SkinName(kind);
    EXPECT_GE(ContrastRatio(focused.text, focused.background), 4.5) << SkinName(kind);
    const ListCellColours pale = ListSelectionColours(c, false);
    EXPECT_EQ(pale.text, c[kTextColor]) << SkinName(kind);
    EXPECT_GE(ContrastRatio(pale.text, pale.background), 4.5) << SkinName(kind);
  }
  EXPECT_EQ(ListSelectionColours(BuiltInSkinColors(SkinKind::Sea), true).background, MakeColorRef(44, 114, 185));
  EXPECT_EQ(ListSelectionColours(BuiltInSkinColors(SkinKind::Sea), false).background, MakeColorRef(175, 215, 249));
  // The ratio itself: black on white is 21, a colour on itself 1.
  EXPECT_NEAR(ContrastRatio(MakeColorRef(0, 0, 0), white), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(MakeColorRef(128, 64, 32), MakeColorRef(128, 64, 32)), 1.0, 1e-9);
}

}  // namespace
