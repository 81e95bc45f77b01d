// The account windows on the local network as the run command lays it out (scripts/
// local_network.sh on ports the system picks, alice's and bob's real VornSvr, each in the program
// folder the network prepared): alice's program's main window is made in this process by the
// program's own owner of its windows and linked to her service through the built bridge. A
// nickname changed in the personal-information dialog reaches the user server, comes back in her
// own status and in what bob's service tells of her (what his peer-information pop-up shows); she
// logs in again as bob through the log-in dialog; and a new account registered through the
// registration dialog (opened from the log-in dialog) is logged in.

#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "tests/service/command_test_support.h"
#include "tests/support/desktop_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_layout.h"
#include "tests/ui_people/people_host.h"
#include "ui/app/main_frame.h"
#include "ui/core/tray_animation.h"
#include "ui/core/user_profile.h"
#include "ui/people/login_dlg.h"
#include "ui/people/personal_info_dlg.h"
#include "ui/people/register_dlg.h"
#include "ui/skin/wx_text.h"

namespace {

namespace fs = std::filesystem;
using peopletest::BoxCloser;
using peopletest::Bridge;
using peopletest::PeopleHost;
using peopletest::ProgramHome;
using svcxml::XmlGetValue;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

constexpr int kDeadlineMs = 60000;

class NoTray : public TraySink {
 public:
  void ShowTray(const TrayLook&) override {}
  void RemoveTray() override {}
};

std::string Joined(const std::vector<std::string>& boxes) {
  std::string all = "\nboxes:";
  for (const std::string& box : boxes) all += "\n" + box;
  return all;
}

// The name bob's service knows user uid by, asking it as his program's pop-up would ("" while
// it knows none).
std::string NameBobsServiceKnows(commandtest::LinkClient& bob, uint32_t uid) {
  if (!bob.SendCommand("<Cmd>REQUSERINFO</Cmd>\n<SID>7</SID>\n<UIDS><U0>" + std::to_string(uid) + "</U0></UIDS>\n"))
    return {};
  const std::optional<std::string> answer =
      bob.ReceiveMatching([](const std::string& text) { return text.find("REQUSERINFO") != std::string::npos; });
  if (!answer) return {};
  return XmlGetValue(XmlGetValue(XmlGetValue(*answer, "InfoList"), std::to_string(uid)), "Name");
}

class PeopleNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }
};

TEST_F(PeopleNetworkTest, ProfileChangeLogInAsAnotherUserAndANewRegisteredAccount) {
  testsupport::RunLayout run(VORN_PROGRAM_DIR, VORN_SOURCE_DIR);
  std::string why;
  ASSERT_TRUE(run.StartNetworkAndServices(why)) << why;
  ProgramHome home(Bridge::Built, run.AliceHome());
  testsupport::DesktopProcess& service = run.AliceService();
  testsupport::DesktopProcess& devnet = run.Network();

  // Alice's program: the bridge finds her running service through her program folder.
  testsupport::ScopedEnv env("VORN_HOME", home.Path());
  PeopleHost host(home);
  VornAppState& app = host.App();
  BoxCloser boxes;
  ModalDriver driver;
  NoTray tray;
  CMainFrame* frame = host.Windows().MakeMainFrame(&tray);
  // The main window goes before the owner of the windows, also when a check ends the test early.
  const wxWeakRef<CMainFrame> gone(frame);
  struct FrameCloser {
    const wxWeakRef<CMainFrame>& frame;
    ModalDriver& driver;
    ~FrameCloser() {
      if (frame) frame->Destroy();
      driver.RunUntil([this] { return !frame; });
    }
  } closer{gone, driver};
  frame->Show();
  BridgeBinding& bridge = host.Services().Bridge();
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  ASSERT_TRUE(bridge.BridgeSetMainFrm(frame->GetMessageHandle()));
  ASSERT_EQ(bridge.BridgeCommunicateWithVornSvr(), 1);
  const auto loggedInAs = [&app](uint32_t uid) { return app.loggedIn && app.selfStatus.uid == uid; };
  ASSERT_TRUE(driver.RunUntil([&] { return loggedInAs(10001); }, kDeadlineMs)) << service.Output();

  // Bob's service, asked as his program asks it.
  commandtest::LinkClient bob;
  const uint16_t bobPort = static_cast<uint16_t>(
      StringToUInt(XmlGetValue(testsupport::ReadBytes(run.BobHome() + "/config.xml"), "AdminPort")));
  ASSERT_TRUE(bob.Connect(bobPort) && bob.SendCookie(run.BobHome())) << run.BobService().Output();

  {
    SCOPED_TRACE("a nickname changed in the personal-information dialog");
    WhenShown<CPersonalInfoDlg> edit([&](CPersonalInfoDlg* personal) {
      EXPECT_EQ(personal->NicknameField()->GetValue(), "alice");
      personal->NicknameField()->SetValue("alice2");
      personal->CityField()->SetValue(ToWx(GBK("杭州")));
      ClickOn(driver, personal->OkButton());
    });
    frame->Context().pageDialogs.RunDialog(ProgramDialog::PersonalInfo, nullptr);
    ASSERT_TRUE(edit.Done());
    const std::string answer = GBK("修改昵称结果") + "|" + GBK("昵称修改成功!");
    ASSERT_TRUE(driver.RunUntil(
        [&] { return std::find(boxes.boxes.begin(), boxes.boxes.end(), answer) != boxes.boxes.end(); }, kDeadlineMs))
        << service.Output();
    EXPECT_TRUE(devnet.WaitForOutput("nickname of user 10001 changed", kDeadlineMs)) << devnet.Output();
    // The service logs in again with the new name, and her own status shows it.
    EXPECT_TRUE(driver.RunUntil([&] { return app.selfStatus.nickname == "alice2"; }, kDeadlineMs));
    EXPECT_EQ(ReadProfile(ProfilePath(home.ProgramDir(), 10001)).city, GBK("杭州"));
    EXPECT_TRUE(driver.RunUntil([&] { return NameBobsServiceKnows(bob, 10001) == "alice2"; }, kDeadlineMs))
        << run.BobService().Output();
  }
  // Bob's own service leaves, so that his account is used from alice's program alone.
  ::kill(run.BobService().Pid(), SIGTERM);
  ASSERT_TRUE(run.BobService().WaitForExit(kDeadlineMs).has_value());
  {
    SCOPED_TRACE("alice logs in again as bob");
    WhenShown<CLoginDlg> login([&](CLoginDlg* dialog) {
      ClickOn(driver, dialog->NumberChoice());
      ASSERT_TRUE(driver.RunUntil([&] { return dialog->Mode() == LoginMode::ByNumber; }));
      dialog->NumberField()->SetValue("10002");
      dialog->PasswordField()->SetValue("bob-pass");
      ClickOn(driver, dialog->LoginButton());
    });
    frame->Context().pageDialogs.RunDialog(ProgramDialog::Login, nullptr);
    ASSERT_TRUE(login.Done());
    EXPECT_EQ(app.userId, 10002u);
    ASSERT_TRUE(driver.RunUntil([&] { return loggedInAs(10002); }, kDeadlineMs)) << service.Output();
    EXPECT_EQ(app.selfStatus.nickname, "bob");
  }
  {
    SCOPED_TRACE("a new account registered through the registration dialog");
    WhenShown<CLoginDlg> login([&](CLoginDlg* dialog) { ClickOn(driver, dialog->RegisterButton()); });
    WhenShown<CRegisterDlg> registration([&](CRegisterDlg* dialog) {
      dialog->AgreementList()->SetSelection(1);
      dialog->NicknameField()->SetValue("dave");
      dialog->EmailField()->SetValue("dave@vorn.test");
      dialog->PasswordField()->SetValue("dave-pass1");
      dialog->ConfirmationField()->SetValue("dave-pass1");
      dialog->AnswerField()->SetValue("tom");
      dialog->DescriptionField()->SetValue(ToWx(GBK("新来的")));
      ClickOn(driver, dialog->OkButton());
    });
    frame->Context().pageDialogs.RunDialog(ProgramDialog::Login, nullptr);
    ASSERT_TRUE(registration.Done());
    ASSERT_TRUE(devnet.WaitForOutput("registered user 10004", kDeadlineMs))
        << devnet.Output() << service.Output() << Joined(boxes.boxes);
    ASSERT_TRUE(driver.RunUntil([&] { return loggedInAs(10004); }, kDeadlineMs)) << service.Output();
    EXPECT_TRUE(driver.RunUntil([&] { return app.selfStatus.nickname == "dave"; }, kDeadlineMs));
    const std::string welcome = GBK("注册成功") + "|" + GBK("祝贺! 注册成功了! 您的Vorn号为 ") + "\n\t10004";
    EXPECT_NE(std::find(boxes.boxes.begin(), boxes.boxes.end(), welcome), boxes.boxes.end());
    // The draft became dave's profile.
    EXPECT_EQ(ReadProfile(ProfilePath(home.ProgramDir(), 10004)).description, GBK("新来的"));
  }

  frame->Destroy();
  EXPECT_TRUE(driver.RunUntil([&] { return !gone; }));
  bridge.FreeBridgeLibrary();
  EXPECT_TRUE(run.Stop());
}

}  // namespace
