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

}  // namespace
