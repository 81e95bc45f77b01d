#pragma once
// How a skinned list draws its rows: a report row cell by cell on the skin's cell colours, and an
// item of the icon, small-icon and list views as its picture and label; the selection on the
// selection's colours, the focused row in a dotted box while the list has the focus. It draws
// from what the list hands it for one paint; the widths of the texts it measured stay with the
// list (ListTextWidths), so that painting measures a text once.

#include <string>
#include <string_view>
#include <unordered_map>

#include <wx/dc.h>
#include <wx/imaglist.h>

#include "ui/core/list_cell_colors.h"
#include "ui/skin/core/list_layout.h"
#include "ui/core/list_model.h"
#include "ui/core/skin_colors.h"

// The pictures of the rows: the small ones in every view but the icon view, the large ones there.
inline constexpr int kListSmallIcon = 16;
inline constexpr int kListLargeIcon = 32;

// Widths of the texts drawn lately, and their forms cut to a room with "...".
class ListTextWidths {
 public:
  // The text as it fits in room pixels, cut at its end when it is wider, and its width.
  wxString Fit(wxDC& dc, std::string_view text, int room, int& width);
  void Clear() { measured_.clear(); }

 private:
  struct MeasuredText {
    int width = 0;
    int cutFor = -1;  // the room `cut` was made for
    wxString cut;
    int cutWidth = 0;
  };
  std::unordered_map<std::string, MeasuredText> measured_;
};

// What one paint of the list draws with.
struct SkinListLook {
  const ListModel& model;
  const SkinColorTable& colors;
  COLORREF background;  // the list's own background
  ListStyle style;      // the rule for cell colours
  ListViewType view;
  wxImageList* smallImages;  // null: no pictures
  wxImageList* largeImages;
  int textHeight;
  bool focused;
};

class SkinListPainter {
 public:
  SkinListPainter(const SkinListLook& look, ListTextWidths& widths);

  // A report row: the cells that reach into clip, then the focus box.
  void DrawRow(wxDC& dc, const ListLayout& layout, int row, const wxRect& clip) const;
  // An item of the icon, small-icon or list view.
  void DrawItem(wxDC& dc, const ListLayout& layout, int row) const;

 private:
  void DrawCellText(wxDC& dc, std::string_view text, const wxRect& rect, ListAlign align) const;
  void DrawIconItem(wxDC& dc, const PixelRect& item, int row, bool selected) const;
  void DrawSmallIconItem(wxDC& dc, const PixelRect& item, int row, bool selected) const;
  // The dotted box around the focused row's label while the list has the focus.
  void DrawFocusBox(wxDC& dc, int row, const wxColour& colour, const wxRect& box) const;

  const SkinListLook look_;
  ListTextWidths& widths_;
  const wxColour selectionBack_;
  const wxColour selectionText_;
  const wxColour text_;
};
