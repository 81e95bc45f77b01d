// The start picture's window: its place at 40 % of the desktop, its end once more than 3 seconds
// of the clock passed, and its end on a key press that goes no further; and the events the
// application swallows once it closes.

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/timer.h>

#include "tests/ui_app/frame_fixture.h"
#include "ui/app/flash_dlg.h"
#include "ui/app/vorn_app.h"
#include "ui/views/core/start_picture.h"
#include "ui/core/menu_command_ids.h"
// Last: the X headers define names (None, Bool) that the headers above use.
#include "tests/ui_app/screen_place.h"

namespace apptest {
namespace {

class StartPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    clock_.SetScale(0);
  }
  platform::Clock clock_;
  skintest::BuiltSkin skin_{"sea"};
  skintest::UiDriver driver_;
};

TEST(StartPictureRectTest, FortyPercentOfTheDesktopInItsMiddle) {
  EXPECT_EQ(StartPictureRect(1024, 768), PixelRect::FromSize(308, 231, 408, 307));
  EXPECT_EQ(StartPictureRect(1280, 1024), PixelRect::FromSize(384, 308, 511, 409));
  EXPECT_FALSE(StartPictureTimeUp(1000, 4000));
  EXPECT_TRUE(StartPictureTimeUp(1000, 4001));
}

TEST(StartPictureRectTest, ThePictureKeepsItsSizeOrShrinksWithItsShape) {
  struct Case {
    int desktopWidth, desktopHeight;
    PixelSize picture;
    PixelRect at;
  };
  const Case cases[] = {
      {1280, 1024, {511, 409}, PixelRect::FromSize(384, 308, 511, 409)},  // just fits
      {1920, 1080, {511, 409}, PixelRect::FromSize(704, 335, 511, 409)},  // own size, in the middle
      {1600, 1000, {511, 409}, PixelRect::FromSize(550, 300, 499, 400)},  // too tall: shrunk to 400 rows
      {1024, 768, {511, 409}, PixelRect::FromSize(320, 231, 383, 307)},   // shrunk on a small screen
      {1280, 1024, {800, 100}, PixelRect::FromSize(384, 481, 511, 63)},   // too wide: shrunk to 511
      {1280, 1024, {0, 0}, PixelRect::FromSize(384, 308, 511, 409)},      // no picture: the window
  };
  for (const Case& c : cases) {
    const PixelRect at = StartPictureRect(c.desktopWidth, c.desktopHeight, c.picture);
    EXPECT_EQ(at, c.at) << c.desktopWidth << "x" << c.desktopHeight << " " << c.picture.width;
    // The shape of the picture, to a row or column.
    if (c.picture.width > 0) {
      EXPECT_LE(std::abs(at.Width() * c.picture.height - at.Height() * c.picture.width),
                std::max(c.picture.width, c.picture.height))
          << c.desktopWidth << "x" << c.desktopHeight;
    }
  }
}

TEST_F(StartPictureTest, ThePictureIsShownAtItsOwnSize) {
  CFlashDlg picture(skin_.skin, clock_, 1920, 1080);
  const wxSize own = wxImage(wxString::FromUTF8(skin_.skin.PicturePath("pic\\startPicture.bmp"))).GetSize();
  ASSERT_EQ(own, wxSize(511, 409));
  EXPECT_EQ(picture.GetScreenRect(), wxRect(704, 335, 511, 409)) << "at its own size in the desktop's middle";
}

TEST_F(StartPictureTest, ThePictureEndsAfterThreeSecondsOfTheClock) {
  ASSERT_TRUE(CFlashDlg::HasPicture(skin_.skin));
  CFlashDlg picture(skin_.skin, clock_, 1280, 1024);
  EXPECT_EQ(picture.GetScreenRect(), wxRect(384, 308, 511, 409));
  int pumps = 0;
  std::optional<wxPoint> shownAt;
  // Inside the modal loop: the window is where it belongs on the screen (not where X puts a
  // window nobody places); 3,000 ms are not yet enough, one more is.
  picture.CallAfter([&] {
    shownAt = ScreenPlaceOf(picture);
    clock_.Step(3000);
    picture.Pump();
    ++pumps;
    EXPECT_TRUE(picture.IsShowingPicture());
    picture.CallAfter([&] {
      clock_.Step(1);
      picture.Pump();
      ++pumps;
    });
  });
  EXPECT_EQ(picture.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(pumps, 2);
  EXPECT_FALSE(picture.IsShowingPicture());
  EXPECT_EQ(shownAt, wxPoint(384, 308));
}

TEST_F(StartPictureTest, AKeyOrButtonPressEndsThePictureAndGoesNoFurther) {
  for (const bool key : {false, true}) {
    CFlashDlg picture(skin_.skin, clock_, 1280, 1024);
    int pressesSeen = 0;
    picture.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent&) { ++pressesSeen; });
    picture.Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { ++pressesSeen; });
    picture.Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent&) { ++pressesSeen; });
    // A press that does not arrive ends the test instead of hanging it.
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { picture.EndModal(wxID_ABORT); });
    watchdog.StartOnce(20000);
    // Inside the modal loop: the window gets the keyboard as a window manager would give it, and
    // once it knows it is active the press comes through the X test extension.
    bool pressed = false;
    wxTimer press;
    press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      if (pressed || !picture.IsActive()) return;
      pressed = true;
      if (key) {
        driver_.Input().Char('x');
      } else {
        driver_.Input().MouseMove(picture.ClientToScreen(wxPoint(100, 100)));
        driver_.Input().MouseDown();
        driver_.Input().MouseUp();
      }
    });
    picture.CallAfter([&] {
      gtk_window_present(GTK_WINDOW(picture.GetHandle()));
      press.Start(10);
    });
    EXPECT_EQ(picture.ShowModal(), wxID_CANCEL) << (key ? "key" : "button");
    watchdog.Stop();
    press.Stop();
    driver_.Settle();
    EXPECT_FALSE(picture.IsShowingPicture());
    EXPECT_EQ(pressesSeen, 0) << "the press went no further";
  }
}

// An event of a type whose own class cannot be made outside the toolkit (painting).
struct PlainEvent : wxEvent {
  explicit PlainEvent(wxEventType type) : wxEvent(0, type) {}
  wxEvent* Clone() const override { return new PlainEvent(*this); }
};

TEST(ClosingFilterTest, InputCommandsAndTimersAreSwallowedButNotPainting) {
  struct Case {
    std::unique_ptr<wxEvent> event;
    bool swallowed;
  };
  Case cases[] = {
      {std::make_unique<wxCommandEvent>(wxEVT_MENU, menucmd::kExit), true},
      {std::make_unique<wxCommandEvent>(wxEVT_BUTTON), true},
      {std::make_unique<wxTimerEvent>(), true},
      {std::make_unique<wxMouseEvent>(wxEVT_LEFT_DOWN), true},
      {std::make_unique<wxMouseEvent>(wxEVT_MOTION), true},
      {std::make_unique<wxKeyEvent>(wxEVT_KEY_DOWN), true},
      {std::make_unique<PlainEvent>(wxEVT_PAINT), false},
      {std::make_unique<wxEraseEvent>(), false},
      {std::make_unique<wxSizeEvent>(), false},
      {std::make_unique<wxIdleEvent>(), false},
      {std::make_unique<wxWindowDestroyEvent>(), false},
      {std::make_unique<wxCloseEvent>(wxEVT_CLOSE_WINDOW), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SwallowedWhileClosing(*c.event), c.swallowed) << c.event->GetEventType();
  }
}

}  // namespace
}  // namespace apptest
