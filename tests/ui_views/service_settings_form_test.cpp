// The service settings dialog's decisions: the texts OK accepts, the order of what goes to the
// service, the service's answers that confirm or refuse each value, and the program's copies,
// which keep a refused or unanswered value as it was.

#include "ui/views/core/service_settings_form.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

using Refusal = ServiceSettingsConfirmation::Refusal;

// The program's copies as "config.xml" gave them at start.
void SetConfig(VornAppState& state) {
  // Every value here passes CheckServiceSettings, so a test can change one field and know that the
  // rest of the form is accepted. The two ports have to differ, because an admin port equal to the
  // peer port is refused.
  state.config.pubRoot = "/home/vorn/share";
  state.config.vornPort = 30701;
  state.config.adminPort = 30706;
  state.config.downloadTimeOut = 100;
  state.config.fileLimit = 2000;
  state.config.downloadMaxSize = 2000;
  state.config.limitBps = 1024000;
  state.config.maxConnection = 10;
}

// The framework builds a new fixture for each test, so SetUp fills a fresh state and what one test
// stores in the program's copies cannot reach the next.
class ServiceSettingsFormTest : public ::testing::Test {
 protected:
  void SetUp() override { SetConfig(state_); }
  VornAppState state_;
};

TEST_F(ServiceSettingsFormTest, OkAcceptsWholeNumbersInTheServicesRangesOnly) {
  struct Case {
    ServiceField field;
    std::string text;
    bool accepted;
  };
  // The accepted port and rate cases sit on the edges of their ranges, with the first value beyond
  // as a refused one where it matters: port 0 below 1, and 2147483648 just above the largest
  // signed 32-bit number. The FileLimit text is 2^32 + 1, which would wrap to 1 in 32 bits.
  const Case cases[] = {
      {ServiceField::VornPort, "65535", true},
      {ServiceField::VornPort, "1", true},
      {ServiceField::VornPort, "0", false},
      // Read as a 16-bit number it would quietly become port 4464.
      {ServiceField::VornPort, "70000", false},
      {ServiceField::AdminPort, "", false},
      {ServiceField::AdminPort, "30706", false},  // the peer port's number
      {ServiceField::MaxConnection, "20", true},
      {ServiceField::MaxConnection, "0", false},  // the service drops it without an answer
      {ServiceField::LimitBps, "2147483647", true},
      {ServiceField::LimitBps, "2147483648", false},  // negative as the service reads it
      {ServiceField::FileLimit, "4294967297", false},
      {ServiceField::DownloadMaxSize, "12a", false},
      {ServiceField::DownloadTimeOut, "", false},
  };
  // Each case starts from a form that would pass and overwrites one field, so a refusal can only
  // come from the text under test.
  for (const Case& c : cases) {
    ServiceSettingsForm form = ServiceSettingsFormFrom(state_);
    // The peer port is moved to 30706 so that the case giving AdminPort the same number collides
    // with it; 30707 keeps the two apart in the other cases.
    form.vornPort = "30706";
    form.adminPort = "30707";
    // The field's enum value is the index into this array, so the pointers must stand in the order
    // of ServiceField. If the two drift apart, a case writes its text into another field.
    std::string* texts[] = {&form.shareRoot, &form.vornPort,        &form.adminPort, &form.downloadTimeOut,
                            &form.fileLimit, &form.downloadMaxSize, &form.limitBps,  &form.maxConnection};
    *texts[static_cast<int>(c.field)] = c.text;
    const ServiceSettingsCheck check = CheckServiceSettings(form);
    EXPECT_EQ(check.accepted, c.accepted) << ServiceFieldLabel(c.field) << " '" << c.text << "'";
    if (!c.accepted) {
      // The refusal has to name the field at fault as well as carry a message.
      EXPECT_EQ(check.field, c.field) << c.text;
      EXPECT_FALSE(check.message.empty());
    }
  }
  // An accepted check also hands back the texts as numbers. The untouched peer port comes through
  // as the 30701 of the program's copy.
  ServiceSettingsForm form = ServiceSettingsFormFrom(state_);
  form.maxConnection = "20";
  form.limitBps = "2147483647";
  const ServiceSettingsCheck check = CheckServiceSettings(form);
  ASSERT_TRUE(check.accepted);
  EXPECT_EQ(check.values.maxConnection, 20u);
  EXPECT_EQ(check.values.limitBps, 2147483647u);
  EXPECT_EQ(check.values.vornPort, 30701);
}

TEST_F(ServiceSettingsFormTest, TheConnectionsGoFirstAndTheShareRootOnlyWhenItChanged) {
  const VornAppState& state = state_;
  ServiceSettingsForm form = ServiceSettingsFormFrom(state);
  form.maxConnection = "20";
  const ServiceSettingsValues values = CheckServiceSettings(form).values;
  // All six numbers go out although only the connections changed. The download time-out is absent
  // because the program keeps that one itself.
  const std::vector<ServiceField> six = {ServiceField::MaxConnection, ServiceField::LimitBps,
                                         ServiceField::FileLimit,     ServiceField::DownloadMaxSize,
                                         ServiceField::VornPort,      ServiceField::AdminPort};
  EXPECT_EQ(ServiceFieldsToSend(values, state.config), six);
  EXPECT_EQ(ServiceFieldNumber(values, ServiceField::MaxConnection), 20u);
  EXPECT_EQ(ServiceFieldNumber(values, ServiceField::AdminPort), 30706u);

  // Only the share root differs from the stored copy now, which adds it to the list, after the six
  // others.
  ServiceSettingsValues moved = values;
  moved.shareRoot = "/home/vorn/films";
  std::vector<ServiceField> seven = six;
  seven.push_back(ServiceField::ShareRoot);
  EXPECT_EQ(ServiceFieldsToSend(moved, state.config), seven);
}

TEST_F(ServiceSettingsFormTest, EachAnswerConfirmsOrRefusesItsOwnSetting) {
  const std::vector<ServiceField> sent = {ServiceField::MaxConnection, ServiceField::LimitBps, ServiceField::VornPort,
                                          ServiceField::AdminPort, ServiceField::ShareRoot};
  // The second argument is the time at which waiting ends, on the same scale as the time given to
  // Finished.
  ServiceSettingsConfirmation confirmation(sent, 5000);
  EXPECT_FALSE(confirmation.Finished(0));
  EXPECT_TRUE(confirmation.OnSettingReply("<Cmd>SETMAXCONNECTION</Cmd><Success/>"));
  // The upload rate is answered under another word.
  EXPECT_TRUE(confirmation.OnSettingReply("<Cmd>LIMITSPEED</Cmd><Success/>"));
  // True means that the answer belonged to an awaited setting, not that the service agreed: this
  // one is a refusal and is still taken.
  EXPECT_TRUE(confirmation.OnSettingReply("<Cmd>SETVORNPORT</Cmd><Err>" + GBK("保存设置失败") + "</Err>"));
  // Not awaited, or answered already.
  EXPECT_FALSE(confirmation.OnSettingReply("<Cmd>SETFILELIMIT</Cmd><Success/>"));
  // An answer settles its setting for good, so a repeated one is turned away and cannot change the
  // outcome.
  EXPECT_FALSE(confirmation.OnSettingReply("<Cmd>SETMAXCONNECTION</Cmd><Success/>"));
  EXPECT_FALSE(confirmation.OnSettingReply("<Cmd>FTPSTATUS</Cmd>"));
  // The share root's result arrives as a plain flag through a call of its own; false records a
  // refusal.
  EXPECT_TRUE(confirmation.OnShareRootReply(false));
  EXPECT_FALSE(confirmation.Finished(4999)) << "the command port is not answered yet";
  // Reaching the limit is enough: at 4999 the missing admin port still holds the wait open, at
  // 5000 it no longer does.
  EXPECT_TRUE(confirmation.Finished(5000));

  EXPECT_EQ(confirmation.Confirmed(), (std::vector<ServiceField>{ServiceField::MaxConnection, ServiceField::LimitBps}));
  const std::vector<Refusal> refusals = confirmation.Refusals();
  // Refusals the service gave come first, in the order they arrived, and the unanswered setting
  // follows. That puts AdminPort last, although it was sent before ShareRoot.
  ASSERT_EQ(refusals.size(), 3u);
  EXPECT_EQ(refusals[0].field, ServiceField::VornPort);
  EXPECT_EQ(refusals[0].reason, GBK("保存设置失败"));
  EXPECT_EQ(refusals[1].field, ServiceField::ShareRoot);
  EXPECT_EQ(refusals[2].field, ServiceField::AdminPort);
  EXPECT_EQ(refusals[2].reason, GBK("Vorn服务没有回应"));

  const std::string text = ServiceSettingsRefusalText(refusals);
  EXPECT_EQ(text, GBK("以下设置没有保存：") + "\r\n" + GBK("下载服务端口：保存设置失败") + "\r\n" +
                      GBK("共享根目录：服务不能共享这个目录") + "\r\n" + GBK("管理端口：Vorn服务没有回应"));
  // Several settings without an answer share one line.
  EXPECT_EQ(ServiceSettingsRefusalText({{ServiceField::VornPort, GBK("Vorn服务没有回应")},
                                        {ServiceField::AdminPort, GBK("Vorn服务没有回应")}}),
            GBK("以下设置没有保存：") + "\r\n" + GBK("下载服务端口、管理端口：Vorn服务没有回应"));
}

TEST_F(ServiceSettingsFormTest, TheProgramKeepsWhatTheServiceConfirmedAndTheNextOpeningShowsIt) {
  VornAppState& state = state_;
  ServiceSettingsForm form = ServiceSettingsFormFrom(state);
  form.maxConnection = "20";
  form.vornPort = "31000";
  form.downloadTimeOut = "60";
  form.shareRoot = "/home/vorn/films";
  form.closeSvrWhenClose = true;
  form.autoStartServer = false;
  const ServiceSettingsValues values = CheckServiceSettings(form).values;

  // This step needs no answer from the service: it stores the two switches, as 1 or 0, and the
  // time-out.
  KeepProgramServiceSettings(state, form, values);
  EXPECT_EQ(state.settings.options.closeSvrWhenClose, 1);
  EXPECT_EQ(state.settings.options.autoStartServer, 0);
  EXPECT_EQ(state.config.downloadTimeOut, 60u);
  // Nothing the service holds changes before it confirmed it.
  EXPECT_EQ(state.config.maxConnection, 10u);
  EXPECT_EQ(state.config.pubRoot, "/home/vorn/share");

  // The values still hold port 31000, but the list of confirmed fields leaves VornPort out, so its
  // copy stays at 30701.
  KeepConfirmedServiceSettings(state, values, {ServiceField::MaxConnection, ServiceField::ShareRoot});
  const ServiceSettingsForm again = ServiceSettingsFormFrom(state);
  EXPECT_EQ(again.maxConnection, "20");
  EXPECT_EQ(again.shareRoot, "/home/vorn/films");
  EXPECT_EQ(again.vornPort, "30701") << "a port the service did not confirm is not shown as saved";
  EXPECT_EQ(again.downloadTimeOut, "60");
  EXPECT_TRUE(again.closeSvrWhenClose);
}

}  // namespace
