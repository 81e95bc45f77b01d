// Test main of the road: GoogleTest in a child process whose home and user folders go once the
// desktop programs and services it started have ended (tests/support/process_sandbox.h): the
// programs' web engine keeps its cache there. Being the binary's main, it takes the place of
// GoogleTest's own.

#include <gtest/gtest.h>

#include "tests/support/process_sandbox.h"

int main(int argc, char** argv) {
  testsupport::RunInUserFolderSandbox();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
