#pragma once
// The display the drivers with windows run on: the one ctest gave them (tests/support/test_display.h),
// the one $DISPLAY names, or an Xvfb of their own when there is none
// (tests/support/virtual_display.h).

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/test_display.h"
#include "tests/support/virtual_display.h"

namespace bench {

// True when $DISPLAY names a display; else starts an Xvfb into xvfb and points DISPLAY at it, and
// is false when it did not start within deadlineMs (xvfb->Output() says why).
inline bool StartDisplay(std::unique_ptr<testsupport::VirtualDisplay>& xvfb, int deadlineMs = 30000) {
  testsupport::TakeTestDisplay(false);
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return true;
  xvfb = std::make_unique<testsupport::VirtualDisplay>(1280, 1024, deadlineMs);
  if (!xvfb->Ok()) return false;
  ::setenv("DISPLAY", (":" + xvfb->Number()).c_str(), 1);
  return true;
}

}  // namespace bench
