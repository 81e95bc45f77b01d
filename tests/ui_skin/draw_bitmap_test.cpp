/*
 * Checks copying and tiling of a skin picture pixel by pixel. The fixture writes a small patterned
 * bitmap and loads it; each test draws on a white canvas and compares every pixel with the pattern
 * or with white, so a stray pixel outside the expected area fails too.
 */
#include "ui/skin/draw_bitmap.h"

#include <string>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "tests/support/temp_dir.h"
#include "tests/ui_skin/test_bitmaps.h"
#include "tests/ui_skin/test_failures.h"
#include "tests/ui_skin/toolkit.h"
#include "ui/skin/skin_bitmap.h"

namespace {

using skintest::NoFailure;

constexpr uint32_t kWhite = 0xFFFFFF;

// A 3 x 2 picture whose every pixel differs (black among them: drawing copies, nothing is
// transparent).
uint32_t Pattern(int x, int y) {
  // For example (1, 0) gives 0x400020 and (2, 1) gives 0x600040. No pixel is white, so the picture
  // cannot be mistaken for the canvas.
  return x == 0 && y == 0 ? 0x000000u : static_cast<uint32_t>(0x200000 * (x + 1) + 0x20 * (y + 1));
}

class DrawBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    skintest::WriteBmp(dir_ / "p.bmp", 3, 2, Pattern);
    picture_.LoadFromFile(dir_ / "p.bmp", failure_);
  }

  // Draws on a white 12 x 10 canvas and returns it.
  template <typename Draw>
  wxImage Canvas(Draw draw) {
    wxBitmap canvas(12, 10, 24);
    {
      // The inner block ends the DC's life and so releases the bitmap before it is converted to an
      // image.
      wxMemoryDC dc(canvas);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      draw(dc);
    }
    return canvas.ConvertToImage();
  }

  static uint32_t At(const wxImage& image, int x, int y) {
    // Packs the channels as 0xRRGGBB, the form Pattern and kWhite use.
    return static_cast<uint32_t>(image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y));
  }

  testsupport::TempDir dir_;
  NoFailure failure_;
  CSkinBitmap picture_;
};

TEST_F(DrawBitmapTest, DrawBitmapCopiesThePictureAtItsSizeAtThePoint) {
  const wxImage image = Canvas([this](wxDC& dc) { DrawBitmap(picture_, dc, {4, 5}); });
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 4 && x < 7 && y >= 5 && y < 7;
      EXPECT_EQ(At(image, x, y), inside ? Pattern(x - 4, y - 5) : kWhite) << x << "," << y;
    }
  }
}

TEST_F(DrawBitmapTest, TileBitmapCoversTheRectangleAndMayReachPastItsEdges) {
  // A 7 x 5 rectangle at 1,1: three columns of tiles (the last ending at x 9) and three rows
  // (the last ending at y 6).
  const wxImage image = Canvas([this](wxDC& dc) { TileBitmap(picture_, dc, wxRect(1, 1, 7, 5)); });
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Tiles are drawn whole, not clipped: the third column starts at 7, the rectangle's last x,
      // and runs on to 9. The pattern counts from the rectangle's corner, hence the - 1 before
      // each remainder.
      const bool tiled = x >= 1 && x <= 9 && y >= 1 && y <= 6;
      EXPECT_EQ(At(image, x, y), tiled ? Pattern((x - 1) % 3, (y - 1) % 2) : kWhite) << x << "," << y;
    }
  }
}

TEST_F(DrawBitmapTest, NothingIsDrawnForAnEmptyRectangleOrPicture) {
  CSkinBitmap empty;
  const wxImage image = Canvas([&](wxDC& dc) {
    // One zero side is enough to make the rectangle empty, even with a height of 4.
    TileBitmap(picture_, dc, wxRect(2, 2, 0, 4));
    TileBitmap(empty, dc, wxRect(0, 0, 12, 10));
    DrawBitmap(empty, dc, {0, 0});
  });
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) EXPECT_EQ(At(image, x, y), kWhite) << x << "," << y;
  }
}

}  // namespace
