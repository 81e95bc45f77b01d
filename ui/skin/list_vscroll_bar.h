#pragma once
// CListVScrollBar: the vertical bar beside a skinned list, outside it at its right: a window of
// six skin pictures ("listCtrl\VerticleScrollBar...": up arrow, span, thumb top, middle and
// bottom, down arrow) that shows the list's position and drives the list as a system scroll bar
// would. What it does is VerticalBarLogic's; this window draws it and feeds it the mouse, its
// size and a clock for held arrows.

#include <wx/timer.h>
#include <wx/window.h>

#include "platform/clock.h"
#include "ui/core/vertical_bar_logic.h"
#include "ui/skin/skin_bitmap.h"
#include "ui/skin/scroll_bar_owner.h"
#include "ui/skin/skin_context.h"

class CListVScrollBar : public wxWindow {
 public:
  CListVScrollBar(wxWindow* parent, const SkinContext& skin, platform::Clock& clock);
  ~CListVScrollBar() override;

  // The list (or tree) the bar drives; null to let it go.
  void SetList(ScrollBarOwner* list);
  void ReloadBitmaps(const SkinContext& skin);
  // Recomputes the thumb from the list and redraws when it moved.
  void UpdateThumb();
  // The span picture's width: the bar's width.
  int GetWidth() const { return span_.GetSize().x; }

  void LineUp() {
    Act([this] { logic_.LineUp(); });
  }
  void LineDown() {
    Act([this] { logic_.LineDown(); });
  }
  void PageUp() {
    Act([this] { logic_.PageUp(); });
  }
  void PageDown() {
    Act([this] { logic_.PageDown(); });
  }

  // The held arrow's step at the clock's time; the bar's timer calls it.
  void Tick();
  bool IsRepeatTimerRunning() const { return timer_.IsRunning(); }
  const VerticalBarLogic& Logic() const { return logic_; }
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

  platform::Clock& clock_;
  ScrollBarOwner* list_ = nullptr;
  VerticalBarLogic logic_;
  wxTimer timer_;
  CSkinBitmap upArrow_, span_, thumbTop_, thumbMid_, thumbBottom_, downArrow_;
  int drawnPosition_ = -1;
  int drawnHeight_ = -1;
};
