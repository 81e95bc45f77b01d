#pragma once
// The toolkit in the skin tests: initialised once by the test main when a display is there and
// answers (scripts/test.sh runs the suite under Xvfb); tests that draw or open windows skip
// without it, and fail without it where the test command set up the display.

#include <gtest/gtest.h>

#include "tests/support/display_required.h"

bool HaveToolkit();

#define REQUIRE_TOOLKIT() VORN_REQUIRE_DISPLAY(HaveToolkit(), "the toolkit did not start")
