#pragma once
// IdleSlices: work a window does a slice at a time while the program is idle, so that input and
// repaints come between two slices (a large answer's rows put into a list). Once started, step
// runs at each idle turn of the event loop until it answers false (nothing left); the window
// stops it by going.

#include <functional>

#include <wx/window.h>

class IdleSlices {
 public:
  // step: does one slice; true while work remains. window: whose idle events run it.
  IdleSlices(wxWindow& window, std::function<bool()> step);
  IdleSlices(const IdleSlices&) = delete;
  IdleSlices& operator=(const IdleSlices&) = delete;

  // Asks for idle turns until step answers false.
  void Start();
  bool Active() const { return active_; }

 private:
  std::function<bool()> step_;
  bool active_ = false;
};
