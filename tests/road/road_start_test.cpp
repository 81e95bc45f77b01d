// The road's first step: the run command's layout on a screen of its own, alice's and bob's
// desktop programs side by side, each logged in and showing its user online; each ends with code
// 0 on its window's close request (the caption's close would only minimise it on a display without
// a tray) and nothing of the layout is left running once the run's stop has ended the rest.

#include "tests/road/road_support.h"

namespace road {
namespace {

TEST_F(RoadTest, BothProgramsStartSideBySideLogInAndCloseLeavingNothingRunning) {
  std::string why;
  ASSERT_TRUE(run_->StartNetworkAndServices(why)) << why;
  ASSERT_TRUE(StartBothSideBySide());
  EXPECT_TRUE(Picture("01-both-online"));

  for (testsupport::DesktopProcess* program : {alice_, bob_}) {
    x_->SendCloseRequest(program == alice_ ? aliceWindow_ : bobWindow_);
    EXPECT_EQ(program->WaitForExit(kDeadlineMs), 0) << program->Output();
  }
  EXPECT_TRUE(run_->Stop());
  EXPECT_EQ(LeftRunning(), "");
}

}  // namespace
}  // namespace road
