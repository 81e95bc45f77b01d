#include "ui/core/list_cell_colors.h"

int ListLinkColumn(ListStyle style) { return style == ListStyle::kPlain ? 1 : 2; }

ListCellColours ListCellColoursOf(ListStyle style, const SkinColorTable& colors, int row, int column) {
  ListCellColours look;
  const bool link = column == ListLinkColumn(style);
  look.text = colors[link ? kUrlTextColor : kTextColor];
  look.ownBackground = !(link && style == ListStyle::kPlain);
  if (look.ownBackground) look.background = colors[row % 2 == 0 ? kListBkColor : kListOddRowColor];
  return look;
}
