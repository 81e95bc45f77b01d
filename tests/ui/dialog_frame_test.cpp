#include "ui/core/dialog_frame.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A window at 100, 50 of 400 x 300 (right 500, bottom 350).
constexpr PixelRect kWindow{100, 50, 500, 350};

TEST(DialogFrameTest, ResizeZonesAtEveryEdgeAndCorner) {
  struct Case {
    PixelPoint p;
    ResizeZone zone;
    SizingCursor cursor;
  };
  using Z = ResizeZone;
  using C = SizingCursor;
  const std::vector<Case> cases = {
      // corners: 7 rows deep, 14 columns wide
      {{101, 51}, Z::TopLeft, C::NorthWestSouthEast},
      {{113, 56}, Z::TopLeft, C::NorthWestSouthEast},
      {{114, 56}, Z::Top, C::NorthSouth},
      {{498, 51}, Z::TopRight, C::NorthEastSouthWest},
      {{487, 56}, Z::TopRight, C::NorthEastSouthWest},
      {{486, 56}, Z::Top, C::NorthSouth},
      {{101, 349}, Z::BottomLeft, C::NorthEastSouthWest},
      {{113, 344}, Z::BottomLeft, C::NorthEastSouthWest},
      {{499, 349}, Z::BottomRight, C::NorthWestSouthEast},
      {{487, 344}, Z::BottomRight, C::NorthWestSouthEast},
      // a corner row deeper than 7 is the side's edge
      {{101, 57}, Z::Left, C::WestEast},
      {{499, 343}, Z::Right, C::WestEast},
      // edges: 7 pixels either side, strict
      {{300, 56}, Z::Top, C::NorthSouth},
      {{300, 57}, Z::None, C::None},
      {{300, 44}, Z::Top, C::NorthSouth},
      {{300, 43}, Z::None, C::None},
      {{300, 344}, Z::Bottom, C::NorthSouth},
      {{300, 343}, Z::None, C::None},
      {{300, 356}, Z::Bottom, C::NorthSouth},
      {{300, 357}, Z::None, C::None},
      {{106, 200}, Z::Left, C::WestEast},
      {{107, 200}, Z::None, C::None},
      {{94, 200}, Z::Left, C::WestEast},
      {{93, 200}, Z::None, C::None},
      {{494, 200}, Z::Right, C::WestEast},
      {{493, 200}, Z::None, C::None},
      {{506, 200}, Z::Right, C::WestEast},
      // on the window's own edge lines the comparisons are strict
      {{100, 50}, Z::None, C::None},
      {{100, 200}, Z::Left, C::WestEast},
      {{300, 50}, Z::Top, C::NorthSouth},
      {{300, 200}, Z::None, C::None},
  };
  for (const Case& c : cases) {
    const ResizeZone zone = FindResizeZone(c.p, kWindow);
    EXPECT_EQ(zone, c.zone) << c.p.x << "," << c.p.y;
    EXPECT_EQ(CursorForZone(zone), c.cursor) << c.p.x << "," << c.p.y;
  }
}

TEST(DialogFrameTest, ResizingMovesTheZonesEdgesAndStopsAtTheMinimum) {
  const PixelSize minimum{300, 130};
  struct Case {
    ResizeZone zone;
    int dx, dy;
    PixelRect result;
  };
  const std::vector<Case> cases = {
      {ResizeZone::Right, 20, 99, {100, 50, 520, 350}},           {ResizeZone::Left, -30, 99, {70, 50, 500, 350}},
      {ResizeZone::Bottom, 99, 15, {100, 50, 500, 365}},          {ResizeZone::TopLeft, 10, 10, {110, 60, 500, 350}},
      {ResizeZone::BottomRight, -500, -500, {100, 50, 400, 180}},  // stops at 300 x 130
      {ResizeZone::TopRight, -500, 500, {100, 220, 400, 350}},    {ResizeZone::None, 40, 40, kWindow},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResizeByZone(kWindow, c.zone, c.dx, c.dy, minimum), c.result) << static_cast<int>(c.zone);
  }
}

TEST(DialogFrameTest, FramePiecesAndTheCaptionBarPlacement) {
  FramePieceSizes sizes{};
  sizes[kFrameTopLeft] = {44, 32};
  sizes[kFrameTopMid] = {16, 32};
  sizes[kFrameTopRight] = {5, 32};
  sizes[kFrameLeft] = {5, 16};
  sizes[kFrameRight] = {6, 16};  // the right column is as wide as the right picture
  sizes[kFrameBottomLeft] = {12, 6};
  sizes[kFrameBottomRight] = {12, 6};
  sizes[kFrameBottom] = {16, 6};
  const auto rects = FramePieceRects(360, 230, sizes);
  EXPECT_EQ(rects[kFrameTopLeft], (PixelRect{0, 0, 44, 32}));
  EXPECT_EQ(rects[kFrameTopMid], (PixelRect{44, 0, 354, 32}));
  EXPECT_EQ(rects[kFrameTopRight], (PixelRect{354, 0, 359, 32}));
  EXPECT_EQ(rects[kFrameLeft], (PixelRect{0, 32, 5, 224}));
  EXPECT_EQ(rects[kFrameRight], (PixelRect{354, 32, 360, 224}));
  EXPECT_EQ(rects[kFrameBottomLeft], (PixelRect{0, 224, 12, 230}));
  EXPECT_EQ(rects[kFrameBottomRight], (PixelRect{348, 224, 360, 230}));
  EXPECT_EQ(rects[kFrameBottom], (PixelRect{12, 224, 348, 230}));

  EXPECT_EQ(CaptionBarX(360, 78, 5), 269);
  // A dialog narrower than the bar puts it at a negative x.
  EXPECT_EQ(CaptionBarX(80, 78, 5), -11);
}

TEST(DialogFrameTest, PressesAndDoubleClicksInTheFrame) {
  const int width = 400;
  const int band = 32;
  const PixelSize topLeft{44, 32};
  // A dialog that is not resizable moves from a press near an edge inside the top band.
  EXPECT_EQ(DecideFramePress({2, 3}, width, band, false, ResizeZone::TopLeft), FramePress::Move);
  EXPECT_EQ(DecideFramePress({2, 3}, width, band, true, ResizeZone::TopLeft), FramePress::Resize);
  EXPECT_EQ(DecideFramePress({200, 31}, width, band, false, ResizeZone::None), FramePress::Move);
  EXPECT_EQ(DecideFramePress({200, 32}, width, band, false, ResizeZone::None), FramePress::None);
  EXPECT_EQ(DecideFramePress({200, 200}, width, band, true, ResizeZone::None), FramePress::None);

  EXPECT_EQ(DecideFrameDoubleClick({200, 10}, width, topLeft, band, true), FrameDoubleClick::ToggleMaximise);
  EXPECT_EQ(DecideFrameDoubleClick({200, 10}, width, topLeft, band, false), FrameDoubleClick::None);
  // The top-left picture closes, resizable or not.
  EXPECT_EQ(DecideFrameDoubleClick({10, 10}, width, topLeft, band, false), FrameDoubleClick::Close);
  EXPECT_EQ(DecideFrameDoubleClick({43, 31}, width, topLeft, band, true), FrameDoubleClick::Close);
  EXPECT_EQ(DecideFrameDoubleClick({200, 100}, width, topLeft, band, true), FrameDoubleClick::None);
}

TEST(DialogFrameTest, MaximiseRestoresTheRectangleSavedByTheFirstMaximise) {
  const PixelRect area{0, 0, 1280, 1000};
  MaximiseToggle toggle;
  EXPECT_EQ(toggle.Toggle({10, 20, 310, 220}, area), area);
  EXPECT_TRUE(toggle.IsMaximised());
  EXPECT_EQ(toggle.Toggle(area, area), (PixelRect{10, 20, 310, 220}));
  EXPECT_FALSE(toggle.IsMaximised());
  // An empty rectangle is not saved and nothing changes.
  EXPECT_EQ(toggle.Toggle({5, 5, 5, 5}, area), (PixelRect{5, 5, 5, 5}));
  EXPECT_FALSE(toggle.IsMaximised());
}

TEST(DialogFrameTest, RoundedCornersCutLessTowardsTheCornersEnd) {
  const std::vector<int> cuts = RoundedCornerCuts(kDialogCornerRadius);
  ASSERT_EQ(cuts.size(), 12u);
  EXPECT_GE(cuts.front(), 7);
  EXPECT_EQ(cuts.back(), 0);
  for (size_t i = 1; i < cuts.size(); ++i) EXPECT_LE(cuts[i], cuts[i - 1]) << i;
}

}  // namespace

// The title stands level with the icon in the middle of the top band: its em box centred on the
// band (less than a pixel higher rather than lower), inside the rectangle the title is drawn
// and repainted in, for the skins' 32-row band and others.
TEST(DialogFrameTest, TheTitleIsCentredOnTheTopBand) {
  for (const auto& [band, em] : {std::pair{32, 13}, {32, 16}, {24, 12}}) {
    const int baseline = DialogCaptionBaseline(band, em);
    const double emTop = baseline - 0.88 * em;
    const double emBottom = baseline + 0.12 * em;
    const double raised = band / 2.0 - (emTop + emBottom) / 2;
    EXPECT_GE(raised, 0.0) << band << "/" << em;
    EXPECT_LT(raised, 1.0) << band << "/" << em;
    if (band == 32) {
      EXPECT_GE(emTop, kDialogCaptionTextRect.top) << em;
      EXPECT_LE(emBottom, kDialogCaptionTextRect.bottom) << em;
    }
  }
}
