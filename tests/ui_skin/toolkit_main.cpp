// Test main of the toolkit tests: GoogleTest, and wxWidgets started on the display when there is
// one. Death tests re-run the binary, as forking a process with toolkit threads is unsafe.

#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "tests/ui_skin/toolkit.h"

namespace {
bool toolkitStarted = false;
}

bool HaveToolkit() { return toolkitStarted; }

// Memory the toolkit's libraries keep until the process ends is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\n"
         "leak:libfontconfig.so\nleak:libpango\nleak:libcairo.so\nleak:libharfbuzz.so\nleak:libatk\n"
         "leak:libwx_\nleak:libX11.so\nleak:libdbus\nleak:libgdk_pixbuf\n";
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::setenv("GDK_BACKEND", "x11", 0);
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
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
