#pragma once
// The geometry of a skin pop-up menu level: the rows of its items (separators are thinner), its
// width from the widest text, the item under a point, and where a menu or a submenu opens so that
// it stays on the screen.

#include <vector>

#include "ui/core/pixel_rect.h"
#include "ui/core/popup_menu_model.h"

struct MenuMetrics {
  int border = 1;  // frame around the level
  int itemHeight = 22;
  int separatorHeight = 7;
  int pictureColumn = 26;   // the picture (16 x 16) column at the left
  int textGap = 8;          // between the picture column and the text
  int acceleratorGap = 24;  // between the text and the right-hand text
  int arrowColumn = 20;     // room for the submenu arrow at the right
  int minWidth = 120;
};

struct MenuLevelLayout {
  PixelSize size;                // the whole level, frame included
  std::vector<PixelRect> items;  // each item's row inside the level
};

// textWidths / acceleratorWidths: the drawn widths of each item's label and right-hand text
// (ignored for separators).
MenuLevelLayout LayoutMenuLevel(const PopupMenuModel& menu, const std::vector<int>& textWidths,
                                const std::vector<int>& acceleratorWidths, const MenuMetrics& metrics);

// The item whose row holds the point (level coordinates), or -1.
int MenuItemAt(const MenuLevelLayout& layout, PixelPoint point);

// The top-left corner of a menu opened at `anchor` (its top-left wanted there): moved left and up
// as needed to stay within `screen`, and opened above the anchor when there is no room below.
PixelPoint PlacePopupMenu(PixelPoint anchor, PixelSize size, PixelRect screen);
// The top-left corner of a submenu of the item at `item` (screen rectangle of the item's row,
// `levelRect` the screen rectangle of the level holding it): right of the level, overlapping
// its frame, or left of it when there is no room at the right; its first row level with the item,
// moved up to stay within `screen`.
PixelPoint PlaceSubmenu(PixelRect item, PixelRect levelRect, PixelSize size, PixelRect screen, int border);
