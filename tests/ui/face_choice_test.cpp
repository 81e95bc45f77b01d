// The avatar list's pictures and what a click does.

#include "ui/core/face_choice.h"

#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

// An image index counts only the pictures that loaded, so it equals the item number up to the
// first gap: with picture 3 missing, item 4 gets index 3 and item 84 gets 83. Item 0 is a real
// choice; -1 stands for no selection.
TEST(FaceChoice, EachItemShowsItsOwnPictureEvenWhenAnEarlierOneIsMissing) {
  EXPECT_EQ(FacePicturePath("/opt/vorn/", 7), "/opt/vorn/skin\\face\\7-0.bmp");
  EXPECT_EQ(FaceItemText(84), GBK("头像 84"));
  std::vector<bool> loaded(kFaceCount, true);
  std::vector<int> indexes = FaceImageIndexes(loaded);
  EXPECT_EQ(indexes[7], 7);
  EXPECT_EQ(indexes[84], 84);
  loaded[3] = false;
  indexes = FaceImageIndexes(loaded);
  EXPECT_EQ(indexes[3], -1) << "the missing picture's item shows none";
  EXPECT_EQ(indexes[4], 3) << "item 4 shows picture 4, the fourth one that loaded";
  EXPECT_EQ(indexes[84], 83);
  EXPECT_EQ(DecideFaceClick(7), FaceAction::EndWithSelection);
  EXPECT_EQ(DecideFaceClick(0), FaceAction::EndWithSelection);
  EXPECT_EQ(DecideFaceClick(-1), FaceAction::AskForChoice);
}

}  // namespace
