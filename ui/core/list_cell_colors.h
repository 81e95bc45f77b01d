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

// The selected rows' text and background: while the list has the focus, white on a deep tone
// from the splitter colour towards the text colour (45 %); without the focus, the text colour on
// a pale tone from the list background towards the splitter colour (35 %). Where the text would
// read at less than 4.5:1 the tone goes deeper, or paler, in steps of 5 % until it does.
ListCellColours ListSelectionColours(const SkinColorTable& colors, bool focused);

// The contrast of two colours, 1 to 21, by their relative luminance.
double ContrastRatio(COLORREF a, COLORREF b);
