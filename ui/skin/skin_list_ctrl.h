#pragma once
// CSkinListCtrl: the program's own list, drawn by the program rather than the toolkit's list, in
// report, list, small-icon and icon views. Its rows live in a ListModel (the window draws the
// rows in view from it and turns clicks, keys and the wheel into calls on it); the header is a
// child along its top edge (report view) and the two bars stand outside it in its parent, at its
// right and under it, once InitScrollBars has made them. Cell colours come from the skin: the
// link column (column 1) in the link colour on the list's background, the other cells on the
// list colour or, in odd rows, the odd-row colour.
//
// A double click on a row and Enter on the focused row activate it: the list sends
// EVT_SKIN_LIST_ROW_ACTIVATED (a command event that goes up to the parents, GetInt() the row).
// Rows can have tooltips (SetRowToolTips), shown as the mouse moves over them.
//
// A host makes the list, calls InitScrollBars once the list and its parent exist, and on every
// resize leaves GetVScrollBarWidth pixels free at the list's right and GetHScrollBarHeight below
// it, then calls PositionScrollBars. After a skin change: SetBkColor and ReloadSkinBitmaps.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/font.h>
#include <wx/imaglist.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/clock.h"
#include "ui/core/list_cell_colors.h"
#include "ui/skin/core/list_layout.h"
#include "ui/core/list_model.h"
#include "ui/skin/core/list_selection.h"
#include "ui/skin/scroll_bar_owner.h"
#include "ui/skin/shown_places.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"
#include "ui/skin/skin_list_painter.h"

class CListHeaderCtrl;
class CListHScrollBar;
class CListVScrollBar;
class RectToolTips;

// A row was activated (double click, Enter); GetInt() is its index.
wxDECLARE_EVENT(EVT_SKIN_LIST_ROW_ACTIVATED, wxCommandEvent);

class CSkinListCtrl : public wxWindow, public ScrollBarOwner, private ListModelObserver {
 public:
  // clock: the time of the bars' held arrows.
  CSkinListCtrl(wxWindow* parent, const SkinContext& skin, platform::Clock& clock,
                ListViewType view = ListViewType::kReport, wxWindowID id = wxID_ANY);
  ~CSkinListCtrl() override;

  ListModel& Model() { return model_; }
  const ListModel& Model() const { return model_; }
  const SkinContext& Skin() const { return skin_; }

  // The view, and the pictures of the rows: the large list for the icon view, the small one for
  // the others (not owned; they must outlive the list).
  void SetView(ListViewType view);
  ListViewType GetView() const { return view_; }
  void SetImageList(wxImageList* images, bool large);
  // The row under a point of the client area, -1 for none.
  int HitTest(const wxPoint& point) const;
  // The column under a point of the client area (the header's height included), -1 for none;
  // outside the report view the one column the items show, over an item.
  int HitTestColumn(const wxPoint& point) const;
  // The tooltip of a row (GBK, empty for none) while the mouse is over it; an empty function
  // shows none.
  void SetRowToolTips(std::function<std::string(int row)> text);
  // The row's tooltip text as the mouse would show it at a point; empty for none.
  std::string RowToolTipAt(const wxPoint& point) const;
  // Scrolls so that the row shows whole.
  void EnsureVisible(int row);
  // The first row shown (report view), the sideways position in pixels.
  int GetTopIndex() const;
  int ScrollPositionX() const;
  // The layout of the rows as they show now.
  ListLayout CurrentLayout() const;
  // The whole list as it shows now (rows, not the header), into any DC.
  void DrawTo(wxDC& dc);

  // The bars and the header.
  virtual void InitScrollBars();
  void PositionScrollBars();
  int GetVScrollBarWidth() const;
  int GetHScrollBarHeight() const;
  int GetHeaderHeight() const;
  void ReloadSkinBitmaps(const SkinContext& skin);
  void SetBkColor(COLORREF colour);
  bool IsRowSelected(int row) const { return model_.IsSelected(row); }
  CListHeaderCtrl* GetHeaderCtrl() const { return header_; }
  CListVScrollBar* GetVerticalBar() const { return vbar_; }
  CListHScrollBar* GetHorizontalBar() const { return hbar_; }

  // What the bars read and do (ListScrollTarget).
  ScrollAxis ScrollInfo(bool vertical) const override;
  int FirstRowHeight() const override;
  ListViewType ViewType() const override { return view_; }
  void ScrollByCode(bool vertical, ScrollCode code) override;
  void ScrollByPixels(int dx, int dy) override;

  // From the header: a click on a column.
  void HeaderClicked(int column) { OnColumnClick(column); }
  // From a bar that is going away.
  void ForgetBar(wxWindow* bar) override;

  bool AcceptsFocus() const override { return true; }
  bool SetFont(const wxFont& font) override;

 protected:
  // The rule for cell colours (the styled list's link column is another).
  virtual ListStyle CellStyle() const { return ListStyle::kPlain; }
  // A click on a column header; the plain list does nothing.
  virtual void OnColumnClick(int) {}
  // After a right click has set the selection; the plain list does nothing.
  virtual void OnRowsRightClicked() {}

 private:
  void OnListChanged(ListChange change, int row) override;
  void ScrollTo(int x, int y);
  void RefreshSoon();
  void UpdateMetrics();
  void UpdateThumbs();
  ListModifiers Modifiers(const wxKeyboardState& state) const;
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftDoubleClick(wxMouseEvent& event);
  void ActivateRow(int row);
  void OnRightDown(wxMouseEvent& event);
  void OnRightUp(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnFocus(wxFocusEvent& event);
  void TellShownRows(const ListLayout& layout);

  SkinContext skin_;
  platform::Clock& clock_;
  ListModel model_;
  ListViewType view_;
  ListMetrics metrics_;
  COLORREF background_ = MakeColorRef(238, 248, 255);
  wxImageList* largeImages_ = nullptr;
  wxImageList* smallImages_ = nullptr;
  int scrollX_ = 0;
  int scrollY_ = 0;
  CListHeaderCtrl* header_ = nullptr;
  CListVScrollBar* vbar_ = nullptr;
  CListHScrollBar* hbar_ = nullptr;
  CSkinBitmap verticalSpan_;  // the bars' widths before the bars exist
  CSkinBitmap horizontalSpan_;
  int textHeight_ = 0;
  ListTextWidths measured_;  // so that painting measures a text once
  int wheelRest_ = 0;        // wheel rotation short of a whole notch
  bool refreshPending_ = false;
  ShownPlaces shownRows_;  // the rows painted last, told under VORN_DEBUG
  bool rightPressed_ = false;
  std::function<std::string(int row)> rowTip_;
  std::unique_ptr<RectToolTips> tips_;
};
