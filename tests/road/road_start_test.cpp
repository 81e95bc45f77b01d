// The road's first step: the run command's layout on a screen of its own, alice's and bob's
// desktop programs side by side, each logged in and showing its user online; each ends with code
// 0 on its window's close request (as a window manager sends it) and nothing of the layout is left
// running once the run's stop has ended the rest.

#include "tests/road/road_support.h"

namespace road {
namespace {

TEST_F(RoadTest, BothProgramsStartSideBySideLogInAndCloseLeavingNothingRunning) {
  std::string why;
  const std::optional<BothPrograms> both = StartBothSideBySide(why);
  ASSERT_TRUE(both) << why;
  EXPECT_TRUE(Picture("01-both-online"));

  CloseBothLeavingNothing(*both);
}

}  // namespace
}  // namespace road
