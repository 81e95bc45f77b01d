/*
 * Runs CNotifyPopupWnd through its rise, its stay and its closing, with real mouse and keyboard
 * input but a clock that moves only when a test sets it. The fixture's environment records sounds
 * and launched commands instead of carrying them out. A test calls Start and Show, then steps the
 * clock to the moments where the pop-up should change. Since a pop-up can delete itself, tests
 * hold it by weak reference and wait for that to become null.
 */
#include "ui/skin/notify_popup_wnd.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "common/gbk_text.h"
#include "tests/support/x11_windows.h"
#include "tests/ui_skin/ui_driver.h"
#include "ui/skin/canberra_sound_player.h"
#include "ui/skin/link_static.h"

namespace {

using skintest::BuiltSkin;
using skintest::UiDriver;

// Keeps the paths it is asked to play, so a test can check the choice of sound without a device.
class RecordingPlayer : public SoundPlayer {
 public:
  void Play(const std::string& path) override { played.push_back(path); }
  std::vector<std::string> played;
};

class NotifyPopupTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }

  // The environment points into the fixture and its lambdas capture it, so a pop-up must not use
  // it after the test ends. The clock lambda reads now_ at each call and so sees later changes.
  NotifyPopupEnv Env(bool forbidSound = false) {
    NotifyPopupEnv env{built_.skin, {}, &player_, [this] { return now_; }, nullptr, nullptr};
    env.options.forbidSound = forbidSound ? 1 : 0;
    env.launch = [this](const std::vector<std::string>& argv) {
      // Keeps just the last argument and reports success without starting a program.
      launched_.push_back(argv.back());
      return true;
    };
    return env;
  }

  // Moves the clock and lets the pop-up take its steps.
  void StepClock(CNotifyPopupWnd* popup, int64_t to) {
    // The time is absolute, in milliseconds, and is set before Pump so that the steps are taken
    // for the new moment.
    now_ = to;
    popup->Pump();
    driver_.Settle();
  }

  BuiltSkin built_;
  UiDriver driver_;
  RecordingPlayer player_;
  std::vector<std::string> launched_;
  int64_t now_ = 0;
};

TEST_F(NotifyPopupTest, RisesToFullHeightAtTheWorkAreasCornerAndClosesOnARightClick) {
  wxWeakRef<CNotifyPopupWnd> popup(CNotifyPopupWnd::WithAdvert(Env(), "$" + GBK("新消息") + "$#http://vorn.test/n#"));
  popup->SetPopupTitle(GBK("登录消息(右键关闭)"));
  popup->Start();
  popup->Show();
  EXPECT_EQ(player_.played, std::vector<std::string>{built_.skin.InstallDir() + "sound/system.wav"});
  EXPECT_FALSE(popup->IsShown()) << "nothing shows during the first wait";
  StepClock(popup, 1200);
  EXPECT_TRUE(popup->IsShown());
  StepClock(popup, 1260);
  const wxRect area = wxDisplay(0u).GetClientArea();
  // GetRight and GetBottom name the last pixel inside the area, hence the + 1: with a last column
  // of 1279, a width of 200 starts at 1080.
  const wxRect expected(area.GetRight() + 1 - 200, area.GetBottom() + 1 - 120, 200, 120);
  ASSERT_TRUE(driver_.RunUntil([&] { return popup->GetScreenRect() == expected; }));
  EXPECT_EQ(popup->Link()->GetText(), GBK("新消息"));
  EXPECT_EQ(popup->Link()->GetRect(), wxRect(2, 35, 175, 65));
  // The title band of the background picture is on the screen (not the link's white body).
  testsupport::XConnection x;
  const auto band = x.PixelAt(DefaultRootWindow(x.display()), expected.x + 190, expected.y + 10);
  ASSERT_TRUE(band.has_value());
  // Takes the red byte of the pixel; white would give 0xFF and fail.
  EXPECT_LT((*band >> 16) & 0xFF, 0xF0) << std::hex << *band;

  // y 110 is below the link, which ends at 100, so the click lands on the pop-up itself.
  driver_.Input().MouseMove(popup->ClientToScreen(wxPoint(150, 110)));
  ASSERT_TRUE(driver_.RunUntil([&] { return popup->Slide().MouseSeen(); }));
  driver_.Input().MouseClick(wxMOUSE_BTN_RIGHT);
  ASSERT_TRUE(driver_.RunUntil([&] { return !popup; })) << "the pop-up deletes itself";
  EXPECT_TRUE(launched_.empty());
}

// A notice that rises while the user types takes nothing of what is typed: the keyboard stays
// where it was, and the pop-up stays up.
TEST_F(NotifyPopupTest, RisingTakesNotTheKeyboardFromTheWindowTheUserTypesIn) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "typing", wxPoint(40, 40), wxSize(300, 80));
  skintest::WindowCloser closeFrame{frame, driver_};
  auto* edit = new wxTextCtrl(frame, wxID_ANY);
  frame->Show();
  ASSERT_TRUE(driver_.Activate(frame));
  edit->SetFocus();
  // The field must hold the focus before the pop-up rises, or the typing below would prove
  // nothing.
  ASSERT_TRUE(driver_.RunUntil([&] { return wxWindow::FindFocus() == edit; }));

  wxWeakRef<CNotifyPopupWnd> popup(CNotifyPopupWnd::WithAdvert(Env(), "$" + GBK("新消息") + "$#http://vorn.test/n#"));
  popup->Start();
  popup->Show();
  StepClock(popup, 1200);
  ASSERT_TRUE(popup->IsShown());
  StepClock(popup, 1260);
  // The pop-up is tested for null first, because it could go away while the events run.
  ASSERT_TRUE(driver_.RunUntil([&] { return popup && popup->GetScreenRect().height == 120; }));

  // The keys go to whichever window has the keyboard, not to the field by name, so "abc" arriving
  // there shows that the focus stayed.
  driver_.Input().Text("abc");
  ASSERT_TRUE(driver_.RunUntil([&] { return edit->GetValue() == "abc"; })) << "typed: " << edit->GetValue();
  EXPECT_TRUE(frame->IsActive());
  ASSERT_TRUE(popup) << "the pop-up stays up";
  popup->Close();
  ASSERT_TRUE(driver_.RunUntil([&] { return !popup; }));
}

TEST_F(NotifyPopupTest, ForbiddenSoundIsNotPlayedAndAPageWithoutAddressNeverShows) {
  wxWeakRef<CNotifyPopupWnd> page(CNotifyPopupWnd::WithPage(Env(true), ""));
  page->Start();
  page->Show();
  EXPECT_TRUE(player_.played.empty());
  // Without a deadline no clock time can bring the page up, not even 100000.
  EXPECT_FALSE(page->Slide().NextDeadline().has_value());
  StepClock(page, 100000);
  EXPECT_FALSE(page->IsShown());
  // It never rises and so never closes itself; the test has to destroy it.
  page->Destroy();
  driver_.Settle();
  EXPECT_FALSE(page);
}

TEST_F(NotifyPopupTest, APagePopupShowsThePanelItsMakerBuilt) {
  NotifyPopupEnv env = Env();
  std::string asked;
  env.makePage = [&asked](wxWindow* parent, const std::string& url) {
    asked = url;
    return new wxWindow(parent, wxID_ANY);
  };
  wxWeakRef<CNotifyPopupWnd> page(CNotifyPopupWnd::WithPage(env, "http://vorn.test/login.html"));
  ASSERT_NE(page->PagePanel(), nullptr);
  EXPECT_EQ(asked, "http://vorn.test/login.html");
  // In the 200 x 120 pop-up this leaves 5 pixels at each side, 21 above and 9 below.
  EXPECT_EQ(page->PagePanel()->GetRect(), wxRect(5, 21, 190, 90));
  page->Start();
  page->Show();
  StepClock(page, 1300);
  EXPECT_TRUE(page->IsShown());
  // The whole motion: it sinks after 12 seconds and closes by itself.
  StepClock(page, 1280 + 12000 + 5 * 20);
  // The clock stands at 13380 while this waits: 1280 + 12000 + 100.
  ASSERT_TRUE(driver_.RunUntil([&] { return !page; }));
}

// The program's player: silent without a sound device, nothing for a file that is not there.
TEST(CanberraSoundPlayerTest, AMissingFileOrDevicePlaysNothingAndFailsNothing) {
  CanberraSoundPlayer player;
  player.Play("/nonexistent/sound/system.wav");
  player.Play(std::string(VORN_PROGRAM_DIR) + "/sound/system.wav");
  // Passes on machines with and without sound; what counts is that both calls return.
  SUCCEED() << (player.HasDevice() ? "with a sound device" : "without a sound device");
}

}  // namespace
