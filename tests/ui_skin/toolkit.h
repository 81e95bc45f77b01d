#pragma once
// The toolkit in the skin tests: initialised once by the test main when a display is there
// (scripts/test.sh runs the suite under Xvfb); tests that draw or open windows skip without it.

#include <gtest/gtest.h>

bool HaveToolkit();

#define REQUIRE_TOOLKIT()                                                                    \
  do {                                                                                       \
    if (!HaveToolkit()) GTEST_SKIP() << "needs a display (scripts/test.sh runs under Xvfb)"; \
  } while (0)
