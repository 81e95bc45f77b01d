// Test main of the toolkit tests: GoogleTest, and wxWidgets started on the display when there is
// one and its server answers in time (a wedged server would hold the toolkit's start for good);
// a toolkit assertion fails the test. The tests run in a child process with user folders that
// outlive the web engine's processes (tests/support/process_sandbox.h). Death tests re-run the binary, as forking a
// process with toolkit threads is unsafe.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "tests/support/process_sandbox.h"
#include "tests/support/test_display.h"
#include "tests/support/toolkit_suppressions.h"
#include "tests/support/virtual_display.h"
#include "tests/ui_skin/toolkit.h"

namespace {
constexpr int kDisplayAnswerMs = 30000;
bool toolkitStarted = false;

// A toolkit assertion fails the test that set it off, where the program would show a box for it
// (and a box per repaint when it comes from drawing).
void FailOnAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                     const wxString& message) {
  const std::string where = file.utf8_string();
  ADD_FAILURE_AT(where.c_str(), line) << "toolkit assertion in " << function.utf8_string() << ": "
                                      << condition.utf8_string() << " " << message.utf8_string();
}
}  // namespace

bool HaveToolkit() { return toolkitStarted; }

extern "C" const char* __lsan_default_suppressions() { return testsupport::kToolkitLeakSuppressions; }
extern "C" const char* __tsan_default_suppressions() { return testsupport::kToolkitRaceSuppressions; }
// UndefinedBehaviorSanitizer reads its suppressions from a file only.
extern "C" const char* __ubsan_default_options() { return "suppressions=" VORN_TOOLKIT_UNDEFINED_SUPPRESSIONS; }

int main(int argc, char** argv) {
  testsupport::RunInUserFolderSandbox();
  ::testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TakeTestDisplay(GTEST_FLAG_GET(list_tests));
  ::setenv("GDK_BACKEND", "x11", 0);
  const char* display = std::getenv("DISPLAY");
  // Listing the tests needs no toolkit: the listing stays quick, whatever the display and the
  // machine's load.
  const bool wanted = display && *display && !GTEST_FLAG_GET(list_tests);
  if (wanted && !testsupport::XServerAnswers(display, kDisplayAnswerMs)) {
    std::fprintf(stderr, "no X server of %s answered within %d ms\n", display, kDisplayAnswerMs);
  } else if (wanted) {
    wxSetAssertHandler(FailOnAssertion);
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
