// Test main of the tests that run the program Vorn under a display: GoogleTest, on the display
// ctest gave the test (or in turn with the other window tests on $DISPLAY), in a child process
// whose home and user folders go once the programs it started have ended
// (tests/support/process_sandbox.h): the program's web engine keeps its cache there.

#include <gtest/gtest.h>

#include "tests/support/process_sandbox.h"
#include "tests/support/test_display.h"

int main(int argc, char** argv) {
  testsupport::RunInUserFolderSandbox();
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::TakeTestDisplay(GTEST_FLAG_GET(list_tests));
  return RUN_ALL_TESTS();
}
