#pragma once
// One level of a skin pop-up menu on the screen: a border-less pop-up window that draws the
// level's items in the skin's menu colours, softened (a picture column, the item pictures or check marks, the texts
// with their key letters underlined and their right-hand texts, separators, submenu arrows, disabled items greyed and
// the highlighted item framed). SkinPopupMenu opens, places and drives it.

#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/popupwin.h>

#include "ui/skin/core/menu_layout.h"
#include "ui/core/popup_menu_model.h"
#include "ui/core/skin_colors.h"
#include "ui/skin/shown_places.h"

class SkinContext;

struct SkinMenuColors {
  COLORREF itemBk;     // the items' background
  COLORREF itemBmpBk;  // the picture column
  COLORREF border;     // the frame and the highlight's frame
  COLORREF text;
};
// The skin's menu colours: the item and picture backgrounds of its table, its menu border colour
// and its text colour.
SkinMenuColors MenuColorsOf(const SkinContext& skin);

class SkinMenuWindow : public wxPopupWindow {
 public:
  SkinMenuWindow(wxWindow* parent, const SkinContext& skin, const PopupMenuModel& menu, const SkinMenuColors& colors);

  const MenuLevelLayout& Layout() const { return layout_; }
  // The menu level this window shows.
  const PopupMenuModel& Menu() const { return menu_; }
  int Highlight() const { return highlight_; }
  void SetHighlight(int index);
  // The item under a screen point, or -1 (also outside the window).
  int ItemAtScreen(const wxPoint& screen) const;
  // An item's row in screen coordinates.
  wxRect ItemScreenRect(int index) const;

 private:
  void OnPaint(wxPaintEvent& event);
  void DrawItem(wxDC& dc, size_t index);
  wxColour Body() const;
  wxColour Column() const;

  const PopupMenuModel& menu_;
  SkinMenuColors colors_;
  MenuMetrics metrics_;
  MenuLevelLayout layout_;
  wxFont font_;
  std::vector<wxBitmap> pictures_;  // per item; not IsOk() when it has none
  int highlight_ = -1;
  ShownPlaces shownItems_;  // told under VORN_DEBUG
};
