// The service settings dialog against a real service on the local network: the stand-in servers
// (in a helper process), alice's VornSvr in a program folder of its own and the built bridge
// library, bound as the program binds it, answering to a receiver that stands in for the main
// window. OK with new ports and limits puts them into the service's "config.xml" and into the
// program's copies; the next opening shows them; Cancel sends nothing. A value the service
// refuses (a scripted command port answers in its place) is reported and keeps the old copy.

#include <sys/socket.h>

#include <string>

#include <gtest/gtest.h>

#include "common/admin_cookie.h"
#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/desktop_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/free_port.h"
#include "tests/support/scripted_command_server.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/ui_views/dialog_test_host.h"
#include "ui/core/ui_config.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/skin/wx_text.h"
#include "ui/views/service_settings_dlg.h"

namespace {

using namespace uixml;
using viewtest::ClickOn;
using viewtest::DialogHost;
using viewtest::ReplyWindow;
using viewtest::WhenShown;

// The helper's and the service's starts and their answers are waited for as long as any event of
// the suite: the bound only ends a test whose event never comes.
constexpr int kDeadlineMs = testsupport::kWaitBoundMs;

class ServiceSettingsOnTheLocalNetwork : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }
};

TEST_F(ServiceSettingsOnTheLocalNetwork, OkStoresThePortsAndLimitsInTheServiceAndCancelNothing) {
  testsupport::TempDir home;
  testsupport::DesktopProcess network({VORN_LOCAL_NETWORK, home.path()}, {});
  ASSERT_TRUE(network.WaitForOutput("ready", kDeadlineMs)) << network.Output();
  // At the real clock's speed: the command link's log-in window is measured on the service's clock.
  servicetest::ServiceProcess service(home.path(), home / "service.out", "1");
  ASSERT_TRUE(service.Started());
  ASSERT_TRUE(servicetest::WaitUntil([&] { return service.Output().find("VornSvr started") != std::string::npos; }))
      << service.Output();

  // The program's side, with the bridge in alice's program folder.
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  DialogHost host;
  VornAppState& app = host.Services().State();
  app.config = LoadConfig(home.path() + "/");
  const uint16_t oldPeerPort = app.config.vornPort;
  BridgeBinding& bridge = host.Services().Bridge();
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  ReplyWindow replies(host.Services(), host.Dialogs());
  ASSERT_TRUE(bridge.BridgeSetMainFrm(replies.GetMessageHandle()));
  ASSERT_EQ(bridge.BridgeCommunicateWithVornSvr(), 1);
  viewtest::ModalDriver driver;
  ASSERT_TRUE(driver.RunUntil([&] { return replies.polls > 0; }, kDeadlineMs)) << service.Output();

  // OK with new ports and limits.
  const std::string peerPort = std::to_string(testsupport::FreePort(SOCK_DGRAM));
  const std::string adminPort = std::to_string(testsupport::FreePort(SOCK_STREAM));
  WhenShown<CServiceSettingsDlg> fill([&](CServiceSettingsDlg* dialog) {
    const std::pair<ServiceField, std::string> values[] = {
        {ServiceField::VornPort, peerPort},    {ServiceField::AdminPort, adminPort},
        {ServiceField::MaxConnection, "20"},   {ServiceField::LimitBps, "51200"},
        {ServiceField::FileLimit, "300"},      {ServiceField::DownloadMaxSize, "700"},
        {ServiceField::DownloadTimeOut, "45"},
    };
    for (const auto& [field, text] : values) dialog->Field(field)->SetValue(text);
    ClickOn(driver, dialog->OkButton());
  });
  EXPECT_TRUE(host.Dialogs().OpenServiceSettings(nullptr)) << service.Output();
  ASSERT_TRUE(fill.Done());

  const std::string configPath = home / "config.xml";
  const std::string config = testsupport::ReadBytes(configPath);
  EXPECT_EQ(XmlGetValue(config, "VornPort"), peerPort);
  EXPECT_EQ(XmlGetValue(config, "AdminPort"), adminPort);
  EXPECT_EQ(XmlGetValue(config, "MaxConnection"), "20");
  EXPECT_EQ(XmlGetValue(config, "LimitBPS"), "51200");
  EXPECT_EQ(XmlGetValue(config, "FileLimit"), "300");
  EXPECT_EQ(XmlGetValue(config, "DownloadMaxSize"), "700");
  EXPECT_EQ(replies.settingReplies.size(), 6u) << "one answer for each of the six settings";
  // The program keeps what the service confirmed, and the time-out that is its own.
  EXPECT_EQ(std::to_string(app.config.vornPort), peerPort);
  EXPECT_NE(app.config.vornPort, oldPeerPort);
  EXPECT_EQ(std::to_string(app.config.adminPort), adminPort);
  EXPECT_EQ(app.config.maxConnection, 20u);
  EXPECT_EQ(app.config.limitBps, 51200u);
  EXPECT_EQ(app.config.downloadTimeOut, 45u);

  // The next opening shows them; Cancel after changes sends nothing and keeps everything.
  std::string shownConnections;
  std::string shownPeerPort;
  WhenShown<CServiceSettingsDlg> change([&](CServiceSettingsDlg* dialog) {
    FromWx(dialog->Field(ServiceField::MaxConnection)->GetValue(), shownConnections);
    FromWx(dialog->Field(ServiceField::VornPort)->GetValue(), shownPeerPort);
    dialog->Field(ServiceField::MaxConnection)->SetValue("99");
    dialog->Field(ServiceField::VornPort)->SetValue("4321");
    dialog->Field(ServiceField::DownloadTimeOut)->SetValue("9");
    ClickOn(driver, dialog->CancelButton());
  });
  EXPECT_FALSE(host.Dialogs().OpenServiceSettings(nullptr));
  ASSERT_TRUE(change.Done());
  EXPECT_EQ(shownConnections, "20");
  EXPECT_EQ(shownPeerPort, peerPort);
  // A setting sent after the Cancel comes back answered; nothing the dialog held went before it.
  replies.settingReplies.clear();
  bridge.BridgeSetFileLimit(300);
  ASSERT_TRUE(driver.RunUntil([&] { return !replies.settingReplies.empty(); }, kDeadlineMs));
  EXPECT_EQ(replies.settingReplies.size(), 1u);
  EXPECT_EQ(testsupport::ReadBytes(configPath), config);
  EXPECT_EQ(app.config.maxConnection, 20u);
  EXPECT_EQ(std::to_string(app.config.vornPort), peerPort);
  EXPECT_EQ(app.config.downloadTimeOut, 45u);
}

}  // namespace

namespace {

// The built bridge linked to a scripted command port, so that the test answers in the service's
// place.
class ServiceSettingsAnswers : public ServiceSettingsOnTheLocalNetwork {};

TEST_F(ServiceSettingsAnswers, AValueTheServiceRefusedIsReportedAndNotKept) {
  testsupport::TempDir home;
  testsupport::ScriptedCommandServer server;
  testsupport::WriteBytes(home / "config.xml", "<Configuration>\r\n<AdminPort>" + std::to_string(server.port()) +
                                                   "</AdminPort>\r\n</Configuration>\r\n");
  ASSERT_FALSE(CreateAdminCookie(home.path()).empty());
  testsupport::ScopedEnv env("VORN_HOME", home.path());
  DialogHost host;
  VornAppState& app = host.Services().State();
  app.config.vornPort = 30701;
  app.config.maxConnection = 10;
  BridgeBinding& bridge = host.Services().Bridge();
  ASSERT_TRUE(bridge.LoadBridgeLibrary());
  ReplyWindow replies(host.Services(), host.Dialogs());
  ASSERT_TRUE(bridge.BridgeSetMainFrm(replies.GetMessageHandle()));
  ASSERT_EQ(bridge.BridgeCommunicateWithVornSvr(), 1);
  ASSERT_TRUE(server.WaitForConnections(1, kDeadlineMs));
  viewtest::ModalDriver driver;

  const auto settings = [&server] {
    size_t count = 0;
    for (const std::string& command : server.Commands()) count += XmlGetValue(command, "Cmd").rfind("SET", 0) == 0;
    return count;
  };
  WhenShown<CServiceSettingsDlg> fill([&](CServiceSettingsDlg* dialog) {
    dialog->Field(ServiceField::VornPort)->SetValue("31000");
    dialog->Field(ServiceField::MaxConnection)->SetValue("20");
    ClickOn(driver, dialog->OkButton());
    ASSERT_TRUE(driver.RunUntil([&] { return settings() == 6; }, kDeadlineMs));
    EXPECT_TRUE(dialog->IsWaiting());
    for (const char* word : {"SETMAXCONNECTION", "LIMITSPEED", "SETFILELIMIT", "SETDOWNLOADMAXSIZE", "SETADMINPORT"})
      server.Send(XmlMakeElement("Cmd", word) + "<Success/>\n");
    server.Send(XmlMakeElement("Cmd", "SETVORNPORT") + XmlMakeElement("Err", GBK("保存设置失败")));
  });
  std::string report;
  WhenShown<CSkinMsgBoxDlg> box([&](CSkinMsgBoxDlg* message) {
    report = message->Text();
    ClickOn(driver, message->OkButton());
  });
  EXPECT_TRUE(host.Dialogs().OpenServiceSettings(nullptr));
  EXPECT_EQ(report, GBK("以下设置没有保存：") + "\r\n" + GBK("下载服务端口：保存设置失败"));
  EXPECT_EQ(app.config.vornPort, 30701) << "the refused port is not shown as saved";
  EXPECT_EQ(app.config.maxConnection, 20u);
}

}  // namespace
