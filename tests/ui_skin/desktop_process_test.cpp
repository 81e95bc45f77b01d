// The tests' child-process driver: a program that writes more than its output pipe holds still
// ends while a test waits for its end, as it would at a terminal.

#include <string>

#include <gtest/gtest.h>

#include "tests/support/desktop_process.h"

namespace {

TEST(DesktopProcess, AProgramThatWritesMoreThanItsPipeHoldsEndsWhileTheTestWaitsForIt) {
  // 200,000 bytes: three times what a pipe holds.
  testsupport::DesktopProcess program({"/bin/sh", "-c", "head -c 200000 /dev/zero | tr '\\0' x; exit 3"}, {});
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(program.WaitForExit(60000), 3);
  EXPECT_EQ(program.Output().size(), 200000u);
  EXPECT_EQ(program.Output().find_first_not_of('x'), std::string::npos);
}

}  // namespace
