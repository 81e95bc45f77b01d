#include "ui/files/idle_slices.h"

#include <utility>

#include <wx/app.h>

IdleSlices::IdleSlices(wxWindow& window, std::function<bool()> step) : step_(std::move(step)) {
  window.Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    if (!active_) return;
    active_ = step_();
    if (active_) event.RequestMore();
  });
}

void IdleSlices::Start() {
  if (active_) return;
  active_ = true;
  // The loop may be asleep with nothing else to do.
  wxWakeUpIdle();
}
