#pragma once
// CListHScrollBar: the horizontal bar a skinned list stands on, outside the list: a window of
// six skin pictures ("listCtrl\HorizontalScrollBar...": left arrow, span, thumb left, middle and
// right, right arrow) that shows the list's sideways position and drives the list as a system
// scroll bar would. What it does is HorizontalBarLogic's; this window draws it and feeds it the
// mouse, its size and a clock for held arrows.

#include <wx/timer.h>
#include <wx/window.h>

#include "platform/clock.h"
#include "ui/core/horizontal_bar_logic.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/scroll_bar_owner.h"
#include "ui/skin/skin_context.h"

class CListHScrollBar : public wxWindow {
 public:
  CListHScrollBar(wxWindow* parent, const SkinContext& skin, platform::Clock& clock);
  ~CListHScrollBar() override;

  // The list (or tree) the bar drives; null to let it go.
  void SetList(ScrollBarOwner* list);
  void ReloadBitmaps(const SkinContext& skin);
  // Recomputes the thumb from the list and redraws when it moved.
  void UpdateThumb();
  // The span picture's height: the bar's height.
  int GetHeight() const { return span_.GetSize().y; }

  void LineLeft() {
    Act([this] { logic_.LineLeft(); });
  }
  void LineRight() {
    Act([this] { logic_.LineRight(); });
  }
  void PageLeft() {
    Act([this] { logic_.PageLeft(); });
  }
  void PageRight() {
    Act([this] { logic_.PageRight(); });
  }

  // The held arrow's step at the clock's time; the bar's timer calls it.
  void Tick();
  bool IsRepeatTimerRunning() const { return timer_.IsRunning(); }
  const HorizontalBarLogic& Logic() const { return logic_; }
  void DrawTo(wxDC& dc);

 private:
  template <typename F>
  void Act(F f) {
    f();
    RedrawIfMoved();
  }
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
  HorizontalBarLogic logic_;
  wxTimer timer_;
  CSkinBitmap leftArrow_, span_, thumbLeft_, thumbMid_, thumbRight_, rightArrow_;
  int drawnPosition_ = -1;
  int drawnWidth_ = -1;
};
