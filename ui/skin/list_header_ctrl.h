#pragma once
// CListHeaderCtrl: the header of a skinned list in report view, a child window along the list's
// top edge. It paints the columns from three skin pictures ("listCtrl\ColumnHeaderStart.bmp",
// "...Span.bmp", "...End.bmp") with the titles in a fixed font, follows the list's sideways
// scrolling, tells the list of a click on a column and lets the user drag a column's right edge
// to change its width.

#include <wx/window.h>

#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CSkinListCtrl;

class CListHeaderCtrl : public wxWindow {
 public:
  CListHeaderCtrl(CSkinListCtrl* list, const SkinContext& skin);
  ~CListHeaderCtrl() override;

  // Loads the three pictures again (after a skin change).
  void ReloadBitmaps(const SkinContext& skin);
  // The span picture's height: the header's height.
  int GetHeight() const { return span_.GetSize().y; }
  // The header as it is drawn, into any DC (the paint handler's, or a bitmap's).
  void DrawTo(wxDC& dc);

 private:
  // The column whose right edge lies within a few pixels of x (client coordinates), -1 for none.
  int DividerAt(int x) const;
  int ColumnAt(int x) const;
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  CSkinListCtrl* list_;
  CSkinBitmap start_;
  CSkinBitmap span_;
  CSkinBitmap end_;
  int resizing_ = -1;     // the column being widened
  int resizeStartX_ = 0;  // where the drag began
  int resizeStartWidth_ = 0;
  int pressedColumn_ = -1;
};
