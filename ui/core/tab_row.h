#pragma once
// The closable tab row of the page strip, apart from its window: tabs on one line, each the
// fixed width the strip sets (or its text's width until it does), which tab a point hits, where
// the hand cursor shows, the tooltip of a tab, and which of the strip's two fonts the row uses.

#include <string>
#include <vector>

#include "ui/core/pixel_rect.h"
#include "ui/core/skin_colors.h"

class TabRow {
 public:
  static constexpr int kFirstLeft = 2;  // the first tab starts this far from the left edge
  static constexpr int kTop = 2;
  // The em height of the tab texts in pixels: as large as fits the room of a 16-row tab.
  static constexpr int kTextHeight = 13;

  // Tabs. InsertTab clamps the index and answers it; the selection stays on its tab.
  int InsertTab(int index, std::string text, int textWidth);
  bool DeleteTab(int index);
  int Count() const { return static_cast<int>(tabs_.size()); }
  const std::string& Text(int index) const;
  bool SetText(int index, std::string text, int textWidth);

  // -1 for none.
  int Selected() const { return selected_; }
  bool Select(int index);

  // A fixed width and height for every tab (the strip's item size); a width of 0 lets each tab
  // be as wide as its text and padding. The height is 16 until set.
  void SetItemSize(int width, int height);
  PixelRect ItemRect(int index) const;
  // The tab under the point, -1 for none.
  int HitTest(PixelPoint point) const;
  // The hand shows over every tab but the selected one.
  bool HandCursorAt(PixelPoint point) const;
  // The tooltip over a tab: its title (at most 63 bytes, never half a character) and the hint
  // " (右键单击关闭)"; empty over no tab.
  std::string TooltipAt(PixelPoint point) const;

  // Where a tab's text goes: the item rectangle less 3 pixels on the left and 1 on the right.
  static PixelRect TextRect(const PixelRect& item);
  // The baseline that centres a line of that em height (CentredTextBaseline) in the tab's room,
  // the rows between its 2-row top frame and the page frame that covers its last 2 rows.
  static int TextBaseline(const PixelRect& item, int emHeight);

 private:
  struct Tab {
    std::string text;
    int textWidth = 0;
  };
  std::vector<Tab> tabs_;
  int selected_ = -1;
  int fixedWidth_ = 0;
  int height_ = 16;
};

// The strip hands two fonts: the row uses the one whose height value is greater, the second
// when they are equal. Answers 0 for the first, 1 for the second.
int ChooseTabFontByHeight(int firstHeight, int secondHeight);
// The same choice by weights: the first when the second weight is smaller, else the second.
int ChooseTabFontByWeight(int firstWeight, int secondWeight);
// A GBK title cut to at most maxBytes without splitting a double-byte character.
std::string CutGbkText(const std::string& text, size_t maxBytes);

// The text colour of the selected tab, whose text lies on a fill that runs from white at the top
// to the tab header colour: the skin's selected-tab text colour when it reads on both, else its
// text colour or the unselected-tab text colour when one does, else the header colour darkened
// until it reads on both (the best of these when none quite does).
COLORREF SelectedTabTextColor(const SkinColorTable& colors);
