#pragma once
// The colours of a list cell from the skin's table: the link column's text in the link colour,
// every other text in the text colour; even rows on the list background, odd rows on the odd-row
// colour. The plain skinned list's link column is column 1 and keeps the background the list
// gives it; the styled list's link column is column 2 and every cell gets the row colour.

#include "ui/core/skin_colors.h"

enum class ListStyle { kPlain, kStyled };

struct ListCellColours {
  COLORREF text = 0;
  bool ownBackground = false;  // false: the list's own background
  COLORREF background = 0;
  bool operator==(const ListCellColours&) const = default;
};

int ListLinkColumn(ListStyle style);
ListCellColours ListCellColoursOf(ListStyle style, const SkinColorTable& colors, int row, int column);
