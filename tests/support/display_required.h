#pragma once
// Window tests skip where no display is set. Where the test command set one up (it exports
// VORN_TEST_DISPLAY_REQUIRED=1 beside DISPLAY), a window test that cannot reach it or start the
// toolkit on it fails instead: a run that skipped them would pass without them.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

inline bool DisplayRequired() {
  const char* required = std::getenv("VORN_TEST_DISPLAY_REQUIRED");
  return required && std::string(required) == "1";
}

inline std::string DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display && *display ? display : "(none)";
}

}  // namespace testsupport

// In a test or its SetUp: ends it when usable is false, as a failure where the test command set up
// a display and as a skip elsewhere; what says what was missing.
#define VORN_REQUIRE_DISPLAY(usable, what)                                                                            \
  do {                                                                                                                \
    if (!(usable)) {                                                                                                  \
      if (::testsupport::DisplayRequired())                                                                           \
        GTEST_FAIL() << what << " on the display the test command set up, DISPLAY=" << ::testsupport::DisplayNamed(); \
      GTEST_SKIP() << "needs a display (scripts/test.sh runs under Xvfb)";                                            \
    }                                                                                                                 \
  } while (0)
