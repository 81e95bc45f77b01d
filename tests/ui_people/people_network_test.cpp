// The account windows on the local network: the stand-in servers (vorn-devnet on ports the
// system picks), alice's real VornSvr in a program folder of her own, and her program's main
// window made in this process by the program's own owner of its windows, linked to her service
// through the built bridge. A nickname changed in the personal-information dialog reaches the
// user server and comes back in her own status; she logs in again as bob through the log-in
// dialog; and a new account registered through the registration dialog (opened from the log-in
// dialog) is logged in.

#include <sys/socket.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/desktop_process.h"
#include "tests/support/free_port.h"
#include "tests/support/service_process.h"
#include "tests/ui_people/people_host.h"
#include "ui/app/main_frame.h"
#include "ui/core/tray_animation.h"
#include "ui/people/login_dlg.h"
#include "ui/people/personal_info_dlg.h"
#include "ui/people/register_dlg.h"
#include "ui/skin/wx_text.h"
#include "ui/core/user_profile.h"

namespace {

namespace fs = std::filesystem;
using peopletest::BoxCloser;
using peopletest::Bridge;
using peopletest::PeopleHost;
using peopletest::ProgramHome;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

constexpr int kDeadlineMs = 60000;

class NoTray : public TraySink {
 public:
  void ShowTray(const TrayLook&) override {}
  void RemoveTray() override {}
};

// The stand-in servers on ports the system picks, preparing the folder for alice (10001).
std::vector<std::string> DevnetArgs(const std::string& folder) {
  std::vector<std::string> args = {VORN_DEVNET,
                                   "--write-config",
                                   folder,
                                   "--peer-port",
                                   std::to_string(testsupport::FreePort(SOCK_DGRAM)),
                                   "--admin-port",
                                   std::to_string(testsupport::FreePort(SOCK_STREAM))};
  for (const char* server : {"web", "user", "card", "fun", "seed", "version", "dir", "broadcast", "log", "gateway",
                             "ssdp", "download-sink", "ping-sink"}) {
    args.insert(args.end(), {std::string("--") + server + "-port", "0"});
  }
  args.insert(args.end(), {"--checker-ports", "0,0,0,0"});
  return args;
}

class PeopleNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }
};

TEST_F(PeopleNetworkTest, ProfileChangeLogInAsAnotherUserAndANewRegisteredAccount) {
  ProgramHome home(Bridge::Built);
  fs::remove(home / "config.xml");
  testsupport::DesktopProcess devnet(DevnetArgs(home.Path()), {});
  ASSERT_TRUE(devnet.WaitForOutput("ready;", kDeadlineMs)) << devnet.Output();
  // At the real clock's speed: the command link's log-in window is measured on the service's clock.
  servicetest::ServiceProcess service(home.Path(), home / "service.out", "1");
  ASSERT_TRUE(service.Started());
  ASSERT_TRUE(servicetest::WaitUntil([&] { return service.Output().find("VornSvr started") != std::string::npos; }))
      << service.Output();

  // Alice's program: the bridge finds her service through her program folder.
  testsupport::ScopedEnv env("VORN_HOME", home.Path());
  PeopleHost host(home);
  VornAppState& app = host.App();
  BoxCloser boxes;
  ModalDriver driver;
  NoTray tray;
  CMainFrame* frame = host.Windows().MakeMainFrame(&tray);
  frame->Show();
  BridgeBinding& bridge = host.Services().Bridge();
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  ASSERT_TRUE(bridge.BridgeSetMainFrm(frame->GetMessageHandle()));
  ASSERT_EQ(bridge.BridgeCommunicateWithVornSvr(), 1);
  const auto loggedInAs = [&app](uint32_t uid) { return app.loggedIn && app.selfStatus.uid == uid; };
  ASSERT_TRUE(driver.RunUntil([&] { return loggedInAs(10001); }, kDeadlineMs)) << service.Output();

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
  }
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
    ASSERT_TRUE(devnet.WaitForOutput("registered user 10004", kDeadlineMs)) << devnet.Output();
    ASSERT_TRUE(driver.RunUntil([&] { return loggedInAs(10004); }, kDeadlineMs)) << service.Output();
    EXPECT_EQ(app.selfStatus.nickname, "dave");
    const std::string welcome = GBK("注册成功") + "|" + GBK("祝贺! 注册成功了! 您的Vorn号为 ") + "\n\t10004";
    EXPECT_NE(std::find(boxes.boxes.begin(), boxes.boxes.end(), welcome), boxes.boxes.end());
    // The draft became dave's profile.
    EXPECT_EQ(ReadProfile(ProfilePath(home.ProgramDir(), 10004)).description, GBK("新来的"));
  }

  const wxWeakRef<CMainFrame> gone(frame);
  frame->Destroy();
  EXPECT_TRUE(driver.RunUntil([&] { return !gone; }));
  bridge.FreeBridgeLibrary();
  service.Signal(SIGTERM);
  EXPECT_TRUE(service.WaitForExit().has_value());
  ::kill(devnet.Pid(), SIGTERM);
  EXPECT_TRUE(devnet.WaitForExit(kDeadlineMs).has_value());
}

}  // namespace
