#pragma once
// Tooltips of rectangles within one window (the toolkit gives a window one tooltip): while the
// mouse moves over the window, its tooltip becomes the text of the rectangle under the mouse,
// and there is none between rectangles. Lives no longer than the window it watches.

#include <string>

#include <wx/weakref.h>
#include <wx/window.h>

#include "ui/core/left_strip.h"

class RectToolTips {
 public:
  explicit RectToolTips(wxWindow* owner);
  ~RectToolTips();
  RectToolTips(const RectToolTips&) = delete;
  RectToolTips& operator=(const RectToolTips&) = delete;

  // A rectangle with its text (GBK) under an id; an id keeps its first rectangle and text.
  void Add(int id, const PixelRect& rect, const std::string& text);
  bool Has(int id) const { return tips_.Has(id); }
  // The text shown for a point of the owner, empty for none.
  std::string TextAt(const wxPoint& point) const;

 private:
  void OnMotion(wxMouseEvent& event);

  wxWeakRef<wxWindow> owner_;
  RectTips tips_;
  const std::string* shown_ = nullptr;
};
