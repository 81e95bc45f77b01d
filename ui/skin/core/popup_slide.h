#pragma once
// The notification pop-up's motion as a function of a clock the caller steps: after a wait it
// rises from the work area's bottom-right corner in 30-pixel steps to 120 pixels, holds for 12
// seconds (held while the mouse is over it, sinking 2 seconds after it lost the focus once the
// mouse was seen), sinks in the same steps and closes. Three timers as the window had them:
// rise (1.2 s first, then every 20 ms), hold and sink (every 20 ms); a timer keeps ticking
// until it is stopped.

#include <cstdint>
#include <optional>
#include <vector>

#include "ui/core/pixel_rect.h"

class PopupSlide {
 public:
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 120;
  static constexpr int kStep = 30;
  static constexpr int64_t kFirstRiseMs = 1200;
  static constexpr int64_t kStepMs = 20;
  static constexpr int64_t kHoldMs = 12000;
  static constexpr int64_t kHoldAfterFocusLossMs = 2000;

  struct Event {
    enum Kind { kMove, kClose } kind = kMove;
    PixelRect rect;  // for kMove: where the window goes (screen pixels)
  };

  // workArea: the screen's work area; the pop-up stands kWidth from its right edge.
  explicit PopupSlide(PixelRect workArea) : area_(workArea) {}

  // Arms the rise timer (kFirstRiseMs from now).
  void Start(int64_t nowMs);
  // Runs every timer tick due up to now, in time order, and returns what the window does.
  std::vector<Event> Advance(int64_t nowMs);
  // The mouse moved inside the pop-up: it is seen and the hold stops.
  void MouseMoved();
  // The pop-up lost the focus: when the mouse was seen, it sinks kHoldAfterFocusLossMs later.
  void FocusLost(int64_t nowMs);
  // Stops every timer (a right click closes the window at once).
  void Stop();

  // When Advance next has something to do; none when every timer is stopped.
  std::optional<int64_t> NextDeadline() const;
  int Offset() const { return offset_; }
  bool MouseSeen() const { return mouseSeen_; }

 private:
  enum TimerId { kRise, kHold, kSink, kTimerCount };
  struct Timer {
    bool armed = false;
    int64_t due = 0;
    int64_t period = 0;
  };

  void Set(TimerId id, int64_t nowMs, int64_t periodMs);
  void Kill(TimerId id) { timers_[id].armed = false; }
  void Fire(TimerId id, int64_t at, std::vector<Event>& events);
  PixelRect Placement(int height) const;

  PixelRect area_;
  Timer timers_[kTimerCount];
  int offset_ = 0;
  bool mouseSeen_ = false;
};
