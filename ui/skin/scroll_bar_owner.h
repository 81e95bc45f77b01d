#pragma once
// What the skin's scroll bars (CListVScrollBar, CListHScrollBar) drive: a window that scrolls as
// a list does (a list, a tree) and that hears of a bar going away before it goes.

#include <wx/window.h>

#include "ui/skin/core/list_scroll_target.h"

class ScrollBarOwner : public ListScrollTarget {
 public:
  // The bar is being destroyed: it is not to be called any more.
  virtual void ForgetBar(wxWindow* bar) = 0;
};
