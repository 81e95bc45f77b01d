// Test main of the toolkit tests: GoogleTest, and wxWidgets started on the display when there is
// one. Death tests re-run the binary, as forking a process with toolkit threads is unsafe.

#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "tests/support/toolkit_suppressions.h"
#include "tests/ui_skin/toolkit.h"

namespace {
bool toolkitStarted = false;
}

bool HaveToolkit() { return toolkitStarted; }

extern "C" const char* __lsan_default_suppressions() { return testsupport::kToolkitLeakSuppressions; }
extern "C" const char* __tsan_default_suppressions() { return testsupport::kToolkitRaceSuppressions; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::setenv("GDK_BACKEND", "x11", 0);
  const char* display = std::getenv("DISPLAY");
  // Listing the tests needs no toolkit: the listing stays quick, whatever the display and the
  // machine's load.
  if (display && *display && !GTEST_FLAG_GET(list_tests)) {
    wxApp::SetInstance(new wxApp);
    toolkitStarted = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
  }
  const int result = RUN_ALL_TESTS();
  if (toolkitStarted) {
    wxTheApp->OnExit();
    wxEntryCleanup();
  }
  return result;
}
