/*
 * Computes where the rows of one menu level lie, which row a point hits, and where a menu or
 * submenu opens on the screen. LayoutMenuLevel stacks the rows in level coordinates, which
 * MenuItemAt then searches. The two placing functions take the resulting size and work in screen
 * coordinates.
 */
#include "ui/skin/core/menu_layout.h"

#include <algorithm>

MenuLevelLayout LayoutMenuLevel(const PopupMenuModel& menu, const std::vector<int>& textWidths,
                                const std::vector<int>& acceleratorWidths, const MenuMetrics& m) {
  MenuLevelLayout layout;
  const auto& items = menu.Items();
  int widest = 0;
  int y = m.border;
  for (size_t i = 0; i < items.size(); ++i) {
    const bool separator = items[i].kind == MenuItem::Kind::Separator;
    const int height = separator ? m.separatorHeight : m.itemHeight;
    // The right edge stays 0 until every label is measured, since all rows share the widest one's
    // width.
    layout.items.push_back({m.border, y, 0, y + height});
    y += height;
    if (separator) continue;
    const int text = i < textWidths.size() ? textWidths[i] : 0;
    const int accelerator = i < acceleratorWidths.size() ? acceleratorWidths[i] : 0;
    widest = std::max(widest, text + (accelerator > 0 ? m.acceleratorGap + accelerator : 0));
  }
  // With the default metrics a widest text of 50 needs 26 + 8 + 50 + 20 = 104, so the minimum of
  // 118 wins; a text of 100 gives 154 and a level 156 wide.
  const int inner = std::max(m.minWidth - 2 * m.border, m.pictureColumn + m.textGap + widest + m.arrowColumn);
  for (PixelRect& row : layout.items) row.right = m.border + inner;
  layout.size = {inner + 2 * m.border, y + m.border};
  return layout;
}

int MenuItemAt(const MenuLevelLayout& layout, PixelPoint point) {
  for (size_t i = 0; i < layout.items.size(); ++i) {
    if (layout.items[i].Contains(point)) return static_cast<int>(i);
  }
  return -1;
}

PixelPoint PlacePopupMenu(PixelPoint anchor, PixelSize size, PixelRect screen) {
  PixelPoint at = anchor;
  if (at.x + size.width > screen.right) at.x = screen.right - size.width;
  if (at.y + size.height > screen.bottom) at.y = anchor.y - size.height;  // open upwards
  // Clamping left and top last keeps the first items visible when the menu is larger than the
  // screen.
  at.x = std::max(at.x, screen.left);
  at.y = std::max(at.y, screen.top);
  return at;
}

PixelPoint PlaceSubmenu(PixelRect item, PixelRect levelRect, PixelSize size, PixelRect screen, int border) {
  PixelPoint at{levelRect.right - border, item.top - border};
  if (at.x + size.width > screen.right) at.x = levelRect.left - size.width + border;
  if (at.y + size.height > screen.bottom) at.y = screen.bottom - size.height;
  at.x = std::max(at.x, screen.left);
  at.y = std::max(at.y, screen.top);
  return at;
}
