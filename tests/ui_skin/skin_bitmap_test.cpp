/*
 * Checks how a skin picture is loaded, replaced, copied and measured, and how one of three state
 * pictures is chosen. The tests that read pixels need the toolkit: they write small bitmaps to a
 * temporary folder, load them and compare colours through PixelOf. The failure test runs each load
 * in a child process, since a failed load ends the program. The size and state tests use no files.
 */
#include "ui/skin/skin_bitmap.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "tests/support/temp_dir.h"
#include "tests/ui_skin/test_bitmaps.h"
#include "tests/ui_skin/test_failures.h"
#include "tests/ui_skin/toolkit.h"

namespace {

using skintest::NoFailure;
using skintest::StderrFailure;

TEST(SkinBitmap, APictureThatCannotBeLoadedShowsTheSentenceAndEndsWithCode1) {
  const testsupport::DeathTestTempDir dir("VORN_SKIN_BITMAP_DEATH_DIR");
  std::ofstream(dir / "text.bmp") << "not a bitmap at all";
  // The unnamed stream creates the file and closes it at once, which leaves zero bytes.
  std::ofstream(dir / "empty.bmp");
  std::filesystem::create_directory(dir / "folder.bmp");
  // A valid picture, so that good.bmp/child.bmp fails only because a regular file stands where a
  // folder is needed.
  skintest::WriteBmp(dir / "good.bmp", 2, 2, [](int, int) { return 0x102030u; });
  const std::string cases[] = {dir / "missing.bmp", dir / "text.bmp", dir / "empty.bmp", dir / "folder.bmp",
                               dir / "good.bmp/child.bmp"};
  for (const std::string& path : cases) {
    // The load exits in a child process, so the loop goes on to the next path. The pattern is
    // matched against stderr, and the escaped bar stands for itself instead of separating
    // alternatives.
    EXPECT_EXIT(
        {
          StderrFailure failure;
          CSkinBitmap bitmap;
          bitmap.LoadFromFile(path, failure);
        },
        ::testing::ExitedWithCode(1), "Vorn\\|无法获得界面图片，程序将退出")
        << path;
  }
}

TEST(SkinBitmap, ANonPositiveSideIsRecordedAsTwenty) {
  struct Case {
    int w, h, wantW, wantH;
  };
  // Each side is replaced on its own: 0x5 becomes 20x5, while 1x1 holds the smallest sides that
  // are kept.
  for (const Case& c :
       {Case{7, 9, 7, 9}, Case{0, 5, 20, 5}, Case{5, 0, 5, 20}, Case{-3, -1, 20, 20}, Case{1, 1, 1, 1}}) {
    EXPECT_EQ(RecordedPictureSize(c.w, c.h), wxSize(c.wantW, c.wantH)) << c.w << "x" << c.h;
  }
}

TEST(SkinBitmap, TriStateShowsNormalForAnyUnknownState) {
  CTriStateBitmap bitmaps;
  EXPECT_EQ(bitmaps.state, CTriStateBitmap::kNormal);
  struct Case {
    int state;
    const CSkinBitmap* shown;
  };
  // Addresses are compared, so the pictures can stay empty; 3 and -1 lie just outside the known
  // states.
  for (const Case& c : {Case{0, &bitmaps.normal}, Case{1, &bitmaps.hover}, Case{2, &bitmaps.pressed},
                        Case{3, &bitmaps.normal}, Case{-1, &bitmaps.normal}}) {
    bitmaps.state = c.state;
    EXPECT_EQ(&bitmaps.GetCurrent(), c.shown) << "state " << c.state;
  }
}

// The colour of pixel (x, y) of a bitmap as 0xRRGGBB.
uint32_t PixelOf(const wxBitmap& bitmap, int x, int y) {
  const wxImage image = bitmap.ConvertToImage();
  // Red goes to the top byte: 0x33, 0x66 and 0x99 give 0x336699. The point must lie inside the
  // picture.
  return static_cast<uint32_t>(image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y));
}

TEST(SkinBitmap, LoadingAgainReplacesThePictureAndItsSize) {
  REQUIRE_TOOLKIT();
  testsupport::TempDir dir;
  skintest::WriteBmp(dir / "small.bmp", 3, 2, [](int, int) { return 0x336699u; });
  // Only column 4 is black. That column and row 3 do not exist in the 3x2 picture, so the pixels
  // read below can come only from the second load.
  skintest::WriteBmp(dir / "large.bmp", 5, 4, [](int x, int) { return x == 4 ? 0x000000u : 0xCC0011u; });
  NoFailure failure;
  CSkinBitmap bitmap;
  EXPECT_EQ(bitmap.GetSize(), wxSize(0, 0));
  EXPECT_FALSE(bitmap.GetBitmap().IsOk());
  bitmap.LoadFromFile(dir / "small.bmp", failure);
  EXPECT_EQ(bitmap.GetSize(), wxSize(3, 2));
  EXPECT_EQ(PixelOf(bitmap.GetBitmap(), 2, 1), 0x336699u);
  bitmap.LoadFromFile(dir / "large.bmp", failure);
  EXPECT_EQ(bitmap.GetSize(), wxSize(5, 4));
  EXPECT_EQ(bitmap.GetBitmap().GetSize(), wxSize(5, 4));
  EXPECT_EQ(PixelOf(bitmap.GetBitmap(), 0, 3), 0xCC0011u);
  EXPECT_EQ(PixelOf(bitmap.GetBitmap(), 4, 0), 0x000000u);
}

TEST(SkinBitmap, ACopyDrawsTheSamePictureAfterTheOriginalIsGone) {
  REQUIRE_TOOLKIT();
  testsupport::TempDir dir;
  // The grey depends on x + y, so (3, 2) holds 5 * 0x101010 = 0x505050.
  skintest::WriteBmp(dir / "a.bmp", 4, 3, [](int x, int y) { return static_cast<uint32_t>(0x101010 * (x + y)); });
  NoFailure failure;
  CSkinBitmap copy;
  {
    CSkinBitmap original;
    original.LoadFromFile(dir / "a.bmp", failure);
    copy = original;
    EXPECT_TRUE(copy.GetBitmap().IsSameAs(original.GetBitmap()));  // one picture, shared
    CSkinBitmap constructed(original);
    EXPECT_TRUE(constructed.GetBitmap().IsSameAs(original.GetBitmap()));
  }
  ASSERT_TRUE(copy.GetBitmap().IsOk());
  EXPECT_EQ(copy.GetSize(), wxSize(4, 3));
  EXPECT_EQ(PixelOf(copy.GetBitmap(), 3, 2), 0x505050u);
}

}  // namespace
