#include "ui/skin/core/popup_slide.h"

void PopupSlide::Start(int64_t nowMs) { Set(kRise, nowMs, kFirstRiseMs); }

void PopupSlide::Set(TimerId id, int64_t nowMs, int64_t periodMs) { timers_[id] = {true, nowMs + periodMs, periodMs}; }

std::vector<PopupSlide::Event> PopupSlide::Advance(int64_t nowMs) {
  std::vector<Event> events;
  while (true) {
    int next = -1;
    for (int id = 0; id < kTimerCount; ++id) {
      const Timer& t = timers_[id];
      if (t.armed && t.due <= nowMs && (next < 0 || t.due < timers_[next].due)) next = id;
    }
    if (next < 0) return events;
    Timer& timer = timers_[next];
    const int64_t at = timer.due;
    timer.due += timer.period;  // a window timer ticks again until it is stopped
    Fire(static_cast<TimerId>(next), at, events);
    if (!events.empty() && events.back().kind == Event::kClose) return events;
  }
}

void PopupSlide::Fire(TimerId id, int64_t at, std::vector<Event>& events) {
  switch (id) {
    case kRise:
      if (offset_ <= kHeight - kStep) {
        offset_ += kStep;
        events.push_back({Event::kMove, Placement(kHeight)});
        Set(kRise, at, kStepMs);
      } else {
        Kill(kRise);
        Set(kHold, at, kHoldMs);
      }
      break;
    case kHold:
      Kill(kHold);
      Set(kSink, at, kStepMs);
      break;
    case kSink:
      if (offset_ <= 0) {
        Stop();
        events.push_back({Event::kClose, {}});
      } else {
        offset_ -= kStep;
        events.push_back({Event::kMove, Placement(offset_)});
      }
      break;
    case kTimerCount:
      break;
  }
}

// The window's top edge is offset pixels above the work area's bottom; it is 120 high while it
// rises (its lower part below the work area) and as high as the offset while it sinks.
PixelRect PopupSlide::Placement(int height) const {
  return PixelRect::FromSize(area_.right - kWidth, area_.bottom - offset_, kWidth, height);
}

void PopupSlide::MouseMoved() {
  mouseSeen_ = true;
  Kill(kHold);
}

void PopupSlide::FocusLost(int64_t nowMs) {
  if (mouseSeen_) Set(kHold, nowMs, kHoldAfterFocusLossMs);
}

void PopupSlide::Stop() {
  for (Timer& t : timers_) t.armed = false;
}

std::optional<int64_t> PopupSlide::NextDeadline() const {
  std::optional<int64_t> next;
  for (const Timer& t : timers_) {
    if (t.armed && (!next || t.due < *next)) next = t.due;
  }
  return next;
}
