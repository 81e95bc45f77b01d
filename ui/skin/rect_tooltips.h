#pragma once
// Tooltips of rectangles within one window (the toolkit gives a window one tooltip): while the
// mouse moves over the window, its tooltip becomes the text of the rectangle under the mouse,
// and there is none between rectangles. The rectangles are either fixed (Add) or found at each
// move by a source (the rows of a list, the nodes of a tree, which scroll): the source names the
// rectangle under a point by a key and gives its text, and the tooltip changes only when the key
// does. Lives no longer than the window it watches.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <wx/weakref.h>
#include <wx/window.h>

#include "ui/skin/core/left_strip.h"

class RectToolTips {
 public:
  // The rectangle under a point: its key and its text (GBK, empty for no tip); none between.
  struct Tip {
    int64_t key = 0;
    std::string text;
  };
  using Source = std::function<std::optional<Tip>(PixelPoint point)>;

  explicit RectToolTips(wxWindow* owner, Source source = {});
  ~RectToolTips();
  RectToolTips(const RectToolTips&) = delete;
  RectToolTips& operator=(const RectToolTips&) = delete;

  // A rectangle with its text (GBK) under an id; an id keeps its first rectangle and text.
  void Add(int id, const PixelRect& rect, const std::string& text);
  bool Has(int id) const { return tips_.Has(id); }
  // The text shown for a point of the owner, empty for none.
  std::string TextAt(const wxPoint& point) const;
  // The tip is looked up again at the next move (the rectangles' texts changed).
  void Forget();

 private:
  void OnMotion(wxMouseEvent& event);
  std::optional<Tip> TipAt(const wxPoint& point) const;

  wxWeakRef<wxWindow> owner_;
  RectTips tips_;
  Source source_;
  std::optional<int64_t> shownKey_;
};
