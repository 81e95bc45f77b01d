// Test main of the tests that run the program Vorn under a display: GoogleTest, on the display
// ctest gave the test (or in turn with the other window tests on $DISPLAY).

#include <gtest/gtest.h>

#include "tests/support/test_display.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  testsupport::TakeTestDisplay(GTEST_FLAG_GET(list_tests));
  return RUN_ALL_TESTS();
}
