// The small dialogs of the main window under real input: the no-sound box acting at once and
// staying after Cancel, the speed limit reaching the service link as bytes a second for each
// chosen peer (and nothing for a text that is no number, or after Cancel), the About box's height
// and its console key for administrators only, and the avatar list ending itself on a click.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/admin_cookie.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/scripted_command_server.h"
#include "tests/support/temp_dir.h"
#include "tests/ui_views/dialog_test_host.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/skin/wx_text.h"
#include "ui/views/about_dlg.h"
#include "ui/views/face_choice_dlg.h"
#include "ui/views/deny_peer_dlg.h"
#include "ui/views/limit_speed_dlg.h"
#include "ui/views/system_settings_dlg.h"

namespace {

using namespace uixml;
using viewtest::ClickOn;
using viewtest::DialogHost;
using viewtest::WhenShown;

// Opening a dialog blocks until it closes, so each test first arms a WhenShown handler and only
// then makes the opening call. The handler drives the dialog from inside that call and copies what
// it sees into locals, which are checked once the call has returned.
class SmallDialogs : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }
};

TEST_F(SmallDialogs, TheNoSoundBoxActsAtOnceAndStaysAfterCancelWhileOkKeepsTheOtherBoxes) {
  DialogHost host;
  viewtest::ModalDriver driver;
  // A reference to the live settings, so the handler can watch an option change while the dialog
  // is still open.
  UIOptionSettings& options = host.Services().State().settings.options;
  options.forbidSound = 0;
  options.autoLogin = 0;

  bool silentAtOnce = false;
  bool rowsDisabled = false;
  WhenShown<CSystemSettingsDlg> silence([&](CSystemSettingsDlg* dialog) {
    ClickOn(driver, dialog->NoSoundBox());
    silentAtOnce = driver.RunUntil([&] { return options.forbidSound == 1; });
    rowsDisabled = true;
    // With &= a single enabled row among the four leaves the result false, whatever the later rows
    // say.
    for (int row = 0; row < 4; ++row) rowsDisabled &= !dialog->SoundField(row)->IsEnabled();
    ClickOn(driver, dialog->AutoLoginBox());
    // The tick must have landed before Cancel is clicked; otherwise the later check that autoLogin
    // is still 0 would pass with nothing to drop.
    ASSERT_TRUE(driver.RunUntil([&] { return dialog->AutoLoginBox()->GetCheck() == 1; }));
    ClickOn(driver, dialog->CancelButton());
  });
  EXPECT_FALSE(host.Dialogs().OpenSystemSettings(nullptr));
  EXPECT_TRUE(silentAtOnce) << "the sounds stop with the click, before the dialog closes";
  EXPECT_TRUE(rowsDisabled);
  EXPECT_EQ(options.forbidSound, 1) << "Cancel keeps the sounds off";
  EXPECT_EQ(options.autoLogin, 0) << "Cancel drops the other boxes";

  // The next opening shows the box ticked; unticking it turns the sounds on at once and opens the
  // rows; OK keeps the other boxes.
  bool shownTicked = false;
  bool rowsEnabled = false;
  WhenShown<CSystemSettingsDlg> sound([&](CSystemSettingsDlg* dialog) {
    shownTicked = dialog->NoSoundBox()->GetCheck() == 1;
    ClickOn(driver, dialog->NoSoundBox());
    // Waiting for the option gives the click time to be handled before the row's state is read.
    ASSERT_TRUE(driver.RunUntil([&] { return options.forbidSound == 0; }));
    rowsEnabled = dialog->SoundField(3)->IsEnabled();
    ClickOn(driver, dialog->AutoLoginBox());
    ASSERT_TRUE(driver.RunUntil([&] { return dialog->AutoLoginBox()->GetCheck() == 1; }));
    ClickOn(driver, dialog->OkButton());
  });
  EXPECT_TRUE(host.Dialogs().OpenSystemSettings(nullptr));
  EXPECT_TRUE(shownTicked);
  EXPECT_TRUE(rowsEnabled);
  EXPECT_EQ(options.forbidSound, 0);
  EXPECT_EQ(options.autoLogin, 1);
}

// The built bridge, linked to a scripted command port that records what arrives.
class LimitSpeedOverTheLink : public SmallDialogs {
 protected:
  // Picks the recorded commands whose Cmd field equals the word, in the order the server lists
  // them. Each call reads the server afresh, so a RunUntil condition can poll it until a command
  // arrives; with no match the list is empty.
  std::vector<std::string> Sent(const std::string& word) const {
    std::vector<std::string> sent;
    for (const std::string& command : server_.Commands()) {
      if (XmlGetValue(command, "Cmd") == word) sent.push_back(command);
    }
    return sent;
  }

  testsupport::TempDir home_;
  testsupport::ScriptedCommandServer server_;
};

TEST_F(LimitSpeedOverTheLink, ALimitOf100GoesToEachChosenPeerAsBytesPerSecond) {
  // AdminPort carries the scripted server's own port, and VORN_HOME below names the directory that
  // holds this file and the cookie. All three are in place before the bridge is loaded and told to
  // connect.
  testsupport::WriteBytes(home_ / "config.xml", "<Configuration>\r\n<AdminPort>" + std::to_string(server_.port()) +
                                                    "</AdminPort>\r\n</Configuration>\r\n");
  ASSERT_FALSE(CreateAdminCookie(home_.path()).empty());
  // Declared before the host and therefore destroyed after it, so the variable holds for the
  // host's whole life.
  testsupport::ScopedEnv env("VORN_HOME", home_.path());
  DialogHost host;
  viewtest::ModalDriver driver;
  BridgeBinding& bridge = host.Services().Bridge();
  // The order matters: load the library, give it the window that takes its replies, then connect.
  // The wait at the end makes sure the server has seen the connection before a dialog sends
  // anything over it.
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  viewtest::ReplyWindow replies(host.Services(), host.Dialogs());
  ASSERT_TRUE(bridge.BridgeSetMainFrm(replies.GetMessageHandle()));
  ASSERT_EQ(bridge.BridgeCommunicateWithVornSvr(), 1);
  ASSERT_TRUE(server_.WaitForConnections(1));

  // A text that is no whole number is refused with a box; the dialog stays open and sends nothing
  // until a number is typed.
  CLimitSpeedDlg* open = nullptr;
  bool refusedQuietly = false;
  // The refusal box comes up while the limit dialog is still open, so its handler has to be armed
  // before OpenLimitSpeed is called, just like the one for the dialog itself.
  WhenShown<CSkinMsgBoxDlg> refusal([&](CSkinMsgBoxDlg* box) {
    refusedQuietly = Sent("LIMITSPEED").empty() && open->IsShown();
    ClickOn(driver, box->OkButton());
    // CallAfter queues the second try for a later pass of the event loop, so it does not run
    // inside the box's own handler, where the box may still be up over the dialog.
    open->CallAfter([&] {
      open->LimitField()->SetValue("100");
      ClickOn(driver, open->OkButton());
    });
  });
  WhenShown<CLimitSpeedDlg> type([&](CLimitSpeedDlg* dialog) {
    // Set before the OK click, because the refusal handler reaches the dialog through this
    // pointer.
    open = dialog;
    dialog->LimitField()->SetValue("12k");
    ClickOn(driver, dialog->OkButton());
  });
  EXPECT_TRUE(host.Dialogs().OpenLimitSpeed(nullptr, {UserId{10002}, UserId{10005}}));
  EXPECT_TRUE(refusal.Done());
  EXPECT_TRUE(refusedQuietly);
  // The commands arrive over a connection some time after the dialog has closed, hence the wait
  // for at least two; the exact count that follows then fails if a third is already there.
  ASSERT_TRUE(driver.RunUntil([&] { return Sent("LIMITSPEED").size() >= 2; }));
  const std::vector<std::string> limits = Sent("LIMITSPEED");
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_EQ(XmlGetValue(limits[0], "UID"), "10002");
  EXPECT_EQ(XmlGetValue(limits[1], "UID"), "10005");
  // The field counts in units of 1024 bytes: 100 typed becomes 100 * 1024 = 102400.
  for (const std::string& limit : limits) EXPECT_EQ(XmlGetValue(limit, "Bs"), "102400");

  // Cancel sends nothing: a command sent after it arrives with no limit before it.
  WhenShown<CLimitSpeedDlg> cancel([&](CLimitSpeedDlg* dialog) {
    dialog->LimitField()->SetValue("7");
    ClickOn(driver, dialog->CancelButton());
  });
  EXPECT_FALSE(host.Dialogs().OpenLimitSpeed(nullptr, {UserId{10002}}));
  bridge.BridgeSetFileLimit(5);
  ASSERT_TRUE(driver.RunUntil([&] { return !Sent("SETFILELIMIT").empty(); }));
  EXPECT_EQ(Sent("LIMITSPEED").size(), 2u);
}

// The deny-peer dialog over the built bridge: a text of letters is refused and sends nothing;
// 600 goes to each chosen peer in the order of the list; Cancel sends nothing.
TEST_F(LimitSpeedOverTheLink, DenyingPeersCutsEachForTheSecondsTyped) {
  testsupport::WriteBytes(home_ / "config.xml", "<Configuration>\r\n<AdminPort>" + std::to_string(server_.port()) +
                                                    "</AdminPort>\r\n</Configuration>\r\n");
  ASSERT_FALSE(CreateAdminCookie(home_.path()).empty());
  testsupport::ScopedEnv env("VORN_HOME", home_.path());
  DialogHost host;
  viewtest::ModalDriver driver;
  BridgeBinding& bridge = host.Services().Bridge();
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  viewtest::ReplyWindow replies(host.Services(), host.Dialogs());
  ASSERT_TRUE(bridge.BridgeSetMainFrm(replies.GetMessageHandle()));
  ASSERT_EQ(bridge.BridgeCommunicateWithVornSvr(), 1);
  ASSERT_TRUE(server_.WaitForConnections(1));

  CDenyPeerDlg* open = nullptr;
  bool refusedQuietly = false;
  std::string refusal;
  WhenShown<CSkinMsgBoxDlg> refused([&](CSkinMsgBoxDlg* box) {
    // Evaluated while the box is still up: nothing has been sent so far and the dialog behind it
    // has not closed.
    refusedQuietly = Sent("KILLUSER").empty() && open->IsShown();
    refusal = box->Text();
    ClickOn(driver, box->OkButton());
    open->CallAfter([&] {
      open->SecondsField()->SetValue("600");
      ClickOn(driver, open->OkButton());
    });
  });
  std::string shownAtStart;
  WhenShown<CDenyPeerDlg> type([&](CDenyPeerDlg* dialog) {
    open = dialog;
    // Read before SetValue replaces it, so this is the text the dialog opens with.
    shownAtStart = dialog->SecondsField()->GetValue().ToStdString();
    dialog->SecondsField()->SetValue("abc");
    ClickOn(driver, dialog->OkButton());
  });
  {
    // Built directly here, so the test sees the modal result itself, and the block destroys the
    // dialog before the checks below.
    CDenyPeerDlg dialog(nullptr, host.Context(), {UserId{10002}, UserId{10005}, UserId{10007}});
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
  }
  EXPECT_TRUE(refused.Done());
  EXPECT_TRUE(refusedQuietly);
  EXPECT_EQ(shownAtStart, "0");
  EXPECT_EQ(refusal, GBK("请输入一个整数。"));
  ASSERT_TRUE(driver.RunUntil([&] { return Sent("KILLUSER").size() >= 3; }));
  const std::vector<std::string> kills = Sent("KILLUSER");
  ASSERT_EQ(kills.size(), 3u);
  EXPECT_EQ(XmlGetValue(kills[0], "UID"), "10002");
  EXPECT_EQ(XmlGetValue(kills[1], "UID"), "10005");
  EXPECT_EQ(XmlGetValue(kills[2], "UID"), "10007");
  // The seconds go out as typed, without the factor of 1024 that the speed limit gets.
  for (const std::string& kill : kills) EXPECT_EQ(XmlGetValue(kill, "SEC"), "600");

  WhenShown<CDenyPeerDlg> cancel([&](CDenyPeerDlg* dialog) { ClickOn(driver, dialog->CancelButton()); });
  {
    CDenyPeerDlg dialog(nullptr, host.Context(), {UserId{10002}});
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  }
  // This unrelated command acts as a marker. Once it has arrived, a KILLUSER sent before it on the
  // same link would have arrived too, so a count still at 3 shows that Cancel sent none; counting
  // straight away could merely be too early.
  bridge.BridgeSetFileLimit(5);
  ASSERT_TRUE(driver.RunUntil([&] { return !Sent("SETFILELIMIT").empty(); }));
  EXPECT_EQ(Sent("KILLUSER").size(), 3u);
}

TEST_F(SmallDialogs, TheAboutBoxIsCutTo215AndItsConsoleKeyWorksForAnAdministratorOnly) {
  DialogHost host;
  viewtest::ModalDriver driver;
  VornAppState& app = host.Services().State();
  viewtest::RecordingConsole& console = host.Console();
  // The user is logged in for both openings, so the administrator flag is the only one of these
  // two that changes between them.
  app.loggedIn = true;
  app.administrator = false;

  wxRect box;
  wxRect credits;
  wxRect ok;
  wxSize client;
  WhenShown<CAboutDlg> ordinary([&](CAboutDlg* about) {
    // The rectangles are copied while the box is open. The box and its credits are taken in screen
    // coordinates to be compared with each other, the OK button in its parent's to be compared
    // with the client size.
    box = about->GetScreenRect();
    credits = about->Credits()->GetScreenRect();
    ok = about->OkButton()->GetRect();
    client = about->GetClientSize();
    // The keys reach the box (this handler runs before the box's own, which follows it).
    int consoleKeys = 0;
    about->Bind(wxEVT_CHAR_HOOK, [&consoleKeys](wxKeyEvent& event) {
      if (event.GetKeyCode() == 'K' || event.GetKeyCode() == WXK_F11) ++consoleKeys;
      // Skip passes the key on to the box's own handler. Without it the box would not see the
      // keys, and zero console runs would prove nothing.
      event.Skip();
    });
    ASSERT_TRUE(driver.Activate(about));
    driver.Input().Char('k', wxMOD_CONTROL);
    driver.Input().Char(WXK_F11, wxMOD_CONTROL);
    // Both keys must have come through before OK closes the box; otherwise the console might have
    // stayed shut only because a key was late.
    ASSERT_TRUE(driver.RunUntil([&] { return consoleKeys == 2; }));
    ClickOn(driver, about->OkButton());
  });
  host.Dialogs().OpenAbout(nullptr);
  ASSERT_TRUE(ordinary.Done());
  EXPECT_EQ(box.height, 215);
  EXPECT_GE(credits.y, box.GetBottom()) << "the credits lie below the box's edge";
  // GetBottom and GetRight name the last pixel inside the rectangle, so adding 1 gives the edge: a
  // last row of 179 means the button ends at 180.
  EXPECT_EQ(ok.GetBottom() + 1, 180) << "the OK button ends 180 pixels down";
  EXPECT_EQ(ok.GetRight() + 1, client.x - 30);
  EXPECT_EQ(console.runs, 0) << "no console for an ordinary user";

  // An administrator: the box hides while the console runs, comes back when it is cancelled and
  // closes when it ends with OK.
  app.administrator = true;
  CAboutDlg* shown = nullptr;
  std::vector<bool> visibleDuringRuns;
  // Runs inside the console call and reads the pointer that the handler below sets before it sends
  // the first key.
  console.duringRun = [&] { visibleDuringRuns.push_back(shown->IsShown()); };
  bool backAfterCancel = false;
  WhenShown<CAboutDlg> administrator([&](CAboutDlg* about) {
    shown = about;
    ASSERT_TRUE(driver.Activate(about));
    driver.Input().Char('k', wxMOD_CONTROL);
    ASSERT_TRUE(driver.RunUntil([&] { return console.runs == 1; }));
    backAfterCancel = about->IsShown();
    // The second run now ends with OK, and that closes the box: this handler clicks no button, yet
    // OpenAbout must return.
    console.cancel = false;
    ASSERT_TRUE(driver.Activate(about));
    driver.Input().Char(WXK_F11, wxMOD_CONTROL);
    ASSERT_TRUE(driver.RunUntil([&] { return console.runs == 2; }));
  });
  host.Dialogs().OpenAbout(nullptr);
  EXPECT_EQ(console.runs, 2);
  // One entry for each run, so the box was hidden both times, before the cancelled run and before
  // the accepted one.
  EXPECT_EQ(visibleDuringRuns, (std::vector<bool>{false, false}));
  EXPECT_TRUE(backAfterCancel);
}

TEST_F(SmallDialogs, AClickOnAvatar7EndsTheChoiceWithSelection7) {
  DialogHost host;
  viewtest::ModalDriver driver;
  bool eightyFive = false;
  WhenShown<CFaceChoiceDlg> pick([&](CFaceChoiceDlg* dialog) {
    // The avatars count from 0, so the last of the 85 has index 84 and carries that number in its
    // label.
    eightyFive = dialog->List()->GetItemCount() == 85 && dialog->List()->GetItemText(84) == ToWx(GBK("头像 84"));
    wxRect item;
    // The icon's rectangle is in the list's own coordinates, as MoveTo gets them, and its middle
    // is a point sure to lie on the item.
    ASSERT_TRUE(dialog->List()->GetItemRect(7, item, wxLIST_RECT_ICON));
    ASSERT_TRUE(driver.MoveTo(dialog->List(), wxPoint(item.x + item.width / 2, item.y + item.height / 2)));
    driver.Input().MouseClick();
  });
  // The result is the index of the clicked item; no OK button is involved.
  EXPECT_EQ(host.Dialogs().OpenAvatarChoice(nullptr), 7);
  EXPECT_TRUE(eightyFive);
}

}  // namespace
