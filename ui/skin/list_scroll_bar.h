#pragma once
// CListScrollBar: a bar that a skinned list (or tree) stands beside, outside it: a window of six
// skin pictures (an arrow, the span, the thumb's start, middle and end, the other arrow) that
// shows the list's position along the bar's axis and drives the list as a system scroll bar
// would. What it does is ListBarLogic's; this window draws it and feeds it the mouse, its size and
// a clock for held arrows. CListHScrollBar stands under a list ("listCtrl\HorizontalScrollBar..."
// pictures, on the skin's list colour), CListVScrollBar at its right ("listCtrl\VerticleScrollBar..."
// pictures, on a fixed colour whatever the skin).

#include <wx/timer.h>
#include <wx/window.h>

#include "platform/clock.h"
#include "ui/skin/core/list_bar_logic.h"
#include "ui/skin/scroll_bar_owner.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/skin_context.h"

class CListScrollBar : public wxWindow {
 public:
  CListScrollBar(wxWindow* parent, BarAxis axis, const SkinContext& skin, platform::Clock& clock);
  ~CListScrollBar() override;

  // The list (or tree) the bar drives; null to let it go.
  void SetList(ScrollBarOwner* list);
  void ReloadBitmaps(const SkinContext& skin);
  // Recomputes the thumb from the list and redraws when it moved.
  void UpdateThumb();
  // The span picture's breadth across the axis: the bar's height or width.
  int Thickness() const;

  // The held arrow's step at the clock's time; the bar's timer calls it.
  void Tick();
  bool IsRepeatTimerRunning() const { return timer_.IsRunning(); }
  const ListBarLogic& Logic() const { return logic_; }
  void DrawTo(wxDC& dc);

 private:
  template <typename F>
  void Act(F f) {
    f();
    RedrawIfMoved();
  }
  bool Vertical() const { return logic_.Axis() == BarAxis::kVertical; }
  int Along(const CSkinBitmap& picture) const;
  int Across(const CSkinBitmap& picture) const;
  // A point and a rectangle given along and across the axis.
  wxPoint At(int along, int across) const;
  wxRect Span(int along, int across, int length, int breadth) const;
  void DrawThumb(wxDC& dc);
  void RedrawIfMoved();
  void ArmTimer();
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);

  SkinContext skin_;
  platform::Clock& clock_;
  ScrollBarOwner* list_ = nullptr;
  ListBarLogic logic_;
  wxTimer timer_;
  CSkinBitmap startArrow_, span_, thumbStart_, thumbMid_, thumbEnd_, endArrow_;
  int drawnPosition_ = -1;
  int drawnLength_ = -1;
};

class CListHScrollBar : public CListScrollBar {
 public:
  CListHScrollBar(wxWindow* parent, const SkinContext& skin, platform::Clock& clock)
      : CListScrollBar(parent, BarAxis::kHorizontal, skin, clock) {}
  int GetHeight() const { return Thickness(); }
};

class CListVScrollBar : public CListScrollBar {
 public:
  CListVScrollBar(wxWindow* parent, const SkinContext& skin, platform::Clock& clock)
      : CListScrollBar(parent, BarAxis::kVertical, skin, clock) {}
  int GetWidth() const { return Thickness(); }
};
