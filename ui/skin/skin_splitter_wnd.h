#pragma once
// CSkinSplitterWnd: the main window's splitter: a static row or column of panes with gaps in
// the skin's splitter colour between them. The owner sets the colour, the gap width (2 unless
// set) or the thin mode (1-pixel gaps) before creating it, then puts a pane window (a child of
// the splitter) in each cell and sets the panes' ideal sizes; the last pane takes the rest, and a
// pane left without room is hidden until it has some again. The user drags a gap to move it. Panes other than edit
// controls take the splitter colour as their background.

#include <vector>

#include <wx/window.h>

#include "ui/core/skin_colors.h"
#include "ui/skin/core/splitter_layout.h"

class CSkinSplitterWnd : public wxWindow {
 public:
  CSkinSplitterWnd() = default;
  ~CSkinSplitterWnd() override;

  void SetBkColor(COLORREF colour);
  // Effective when the splitter is created afterwards.
  void SetGap(int width) { gapWidth_ = width; }
  void SetThin(bool thin) { thin_ = thin; }

  // rows x columns, one of them 1. False when that does not hold or the window cannot be made.
  bool CreateStatic(wxWindow* parent, int rows, int columns, wxWindowID id = wxID_ANY);
  int GetRowCount() const { return rows_; }
  int GetColumnCount() const { return columns_; }
  // The pixels between two panes, as fixed at creation.
  int GetGap() const { return gap_; }

  // The window of a cell: a child of the splitter, placed and sized by it.
  void SetPane(int row, int column, wxWindow* pane);
  wxWindow* GetPane(int row, int column) const;
  void SetRowInfo(int row, int ideal, int minimum);
  void SetColumnInfo(int column, int ideal, int minimum);
  // The current size of a row or column.
  int GetRowSize(int row) const;
  int GetColumnSize(int column) const;
  void RecalcLayout();

 private:
  bool Vertical() const { return rows_ > 1; }  // panes stacked one under another
  int IndexOf(int row, int column) const;
  void SetInfo(int index, int ideal, int minimum);
  void ApplyColour(wxWindow* pane) const;
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  COLORREF colour_ = 0;
  int gapWidth_ = 2;
  bool thin_ = false;
  int gap_ = 2;
  int rows_ = 0;
  int columns_ = 0;
  std::vector<wxWindow*> panes_;
  std::vector<SplitterPane> sizes_;
  std::vector<PaneExtent> extents_;
  std::vector<bool> collapsed_;  // panes the layout left without room, which it hid
  int dragging_ = -1;            // the bar being dragged
  int grabOffset_ = 0;
};
