#pragma once
// The display the drivers with windows run on: the one $DISPLAY names, or an Xvfb of their own
// when there is none.

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/desktop_process.h"

namespace bench {

// True when $DISPLAY names a display; else starts an Xvfb into xvfb and points DISPLAY at it, and
// is false when it did not name its display within deadlineMs (xvfb->Output() says why). Xvfb
// writes its display number on a line of its own (its warnings share the pipe).
inline bool StartDisplay(std::unique_ptr<testsupport::DesktopProcess>& xvfb, int deadlineMs = 30000) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return true;
  xvfb = std::make_unique<testsupport::DesktopProcess>(
      std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
      std::vector<std::string>{});
  std::string number;
  while (number.empty() && xvfb->ReadMore(deadlineMs)) {
    std::istringstream lines(xvfb->Output());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) number = line;
    }
  }
  if (number.empty()) return false;
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

}  // namespace bench
