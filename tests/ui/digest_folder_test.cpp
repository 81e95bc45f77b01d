#include "ui/core/digest_folder.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(DigestFolderTest, FoldsEachHalfIntoTwoDigits) {
  // First half: the even positions 0,2,4,6,8,a,c,e and the odd ones 1,3,...,f both fold to 0.
  // Second half: only the "1" at even position 0 and the "f" at odd position 15 are not 0.
  const std::string digest =
      "0123456789abcdef"
      "100000000000000F";
  EXPECT_EQ(MakeDigestFolderPath("file", digest, 7, "/store/"), "/store/00/1f/file_7");
  EXPECT_EQ(MakeDigestFolderPath("file", digest, -1, "\\store"), "/store/00/1f/file_-1");
}

TEST(DigestFolderTest, RefusesTextsThatAreNotThirtyTwoDigits) {
  EXPECT_EQ(MakeDigestFolderPath("f", "0123456789abcdefx123456789abcdef", 1, "/r/"), "");
  EXPECT_EQ(MakeDigestFolderPath("f", "0123456789abcdef0123456789abcde", 1, "/r/"), "");
  EXPECT_EQ(MakeDigestFolderPath("f", "", 1, "/r/"), "");
}

}  // namespace
