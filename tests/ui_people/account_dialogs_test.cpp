// The account dialogs on the display, built by the program's own owner of its windows over a
// program folder of the test's own: each dialog's first state, and what its buttons hand to a
// bridge library that records its calls (or to one without exports, or to none).

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/support/file_bytes.h"
#include "tests/ui/fake_account_calls.h"
#include "tests/ui_people/people_host.h"
#include "ui/core/file_helpers.h"
#include "ui/people/core/wealth_text.h"
#include "ui/people/login_dlg.h"
#include "ui/people/personal_info_dlg.h"
#include "ui/people/register_dlg.h"
#include "ui/people/wealth_dlg.h"
#include "ui/skin/skin_caption_bar.h"
#include "ui/skin/wx_text.h"

namespace {

using namespace uixml;
using peopletest::BoxCloser;
using peopletest::Bridge;
using peopletest::FakeBridge;
using peopletest::PeopleHost;
using peopletest::ProgramHome;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

// FromWx writes into the string it is given, so this wraps it into one call. Labels, list entries
// and field texts come out as GBK bytes, the form of the GBK literals and draft fields they are
// compared with.
std::string Gbk(const wxString& text) {
  std::string gbk;
  FromWx(text, gbk);
  return gbk;
}

// The tests share no state here: each builds its own program folder, then a host over it, so the
// host goes first when the test ends. Running a dialog blocks until it closes. The WhenShown
// callback therefore has to exist before the run call. It checks and clicks while the dialog is
// up, and its last click is the one that lets the run return.
class AccountDialogsTest : public ::testing::Test {
 protected:
  // Checked in SetUp, before a test body makes its first window.
  void SetUp() override { REQUIRE_TOOLKIT(); }
};

TEST_F(AccountDialogsTest, TheLogInDialogOpensByEmailAndSwitchesModes) {
  ProgramHome home(Bridge::None);
  PeopleHost host(home);
  // Set before the dialog is run, since its automatic log-in box takes its check from this option.
  host.App().settings.options.autoLogin = 1;
  ModalDriver driver;
  WhenShown<CLoginDlg> look([&](CLoginDlg* login) {
    EXPECT_EQ(login->GetCaption(), GBK(" 请选择登录方式 "));
    EXPECT_EQ(login->Mode(), LoginMode::ByEmail);
    EXPECT_TRUE(login->EmailField()->IsEnabled());
    EXPECT_FALSE(login->NumberField()->IsEnabled());
    EXPECT_TRUE(login->PasswordField()->IsPassword());
    EXPECT_EQ(login->AutoLoginBox()->GetCheck(), 1) << "follows the automatic log-in flag";
    // The element type is spelled out because a braced list of pointers to different control
    // classes has no common type to deduce.
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{login->LoginButton(), login->CancelButton(), login->RegisterButton(),
                                          login->EmailChoice(), login->NumberChoice(), login->AutoLoginBox()}) {
      // A child's rectangle is relative to its parent's client area, so the area to hold it starts
      // at (0, 0), and Contains asks for the whole control, not just a corner.
      EXPECT_TRUE(wxRect(wxPoint(0, 0), login->GetClientSize()).Contains(control->GetRect())) << "inside the dialog";
    }

    // The number keeps its text across a switch; choosing e-mail empties the address.
    ClickOn(driver, login->NumberChoice());
    // The click is handled by the event loop, so the new mode is waited for. A failed ASSERT in
    // here leaves only this callback; the lines after the run call still execute.
    ASSERT_TRUE(driver.RunUntil([&] { return login->Mode() == LoginMode::ByNumber; }));
    EXPECT_TRUE(login->NumberField()->IsEnabled());
    EXPECT_FALSE(login->EmailField()->IsEnabled());
    login->NumberField()->SetValue("10001");
    // The address field is disabled in this mode, so it is filled by call instead of by typing.
    // That gives the switch back to e-mail something to empty.
    login->EmailField()->SetValue("alice@vorn.test");
    ClickOn(driver, login->EmailChoice());
    ASSERT_TRUE(driver.RunUntil([&] { return login->Mode() == LoginMode::ByEmail; }));
    EXPECT_EQ(login->EmailField()->GetValue(), "");
    EXPECT_EQ(login->NumberField()->GetValue(), "10001");
    ClickOn(driver, login->CancelButton());
  });
  EXPECT_FALSE(host.Windows().People().RunLogin(nullptr)) << "cancelled";
  // Without this the test could pass with none of the checks in the callback having run.
  EXPECT_TRUE(look.Done());
}

TEST_F(AccountDialogsTest, LogInByNumberHandsTheNumberAndPasswordToTheBridgeAndCloses) {
  ProgramHome home(Bridge::Fake);
  PeopleHost host(home);
  ASSERT_TRUE(host.Services().Bridge().LoadBridgeLibrary());
  FakeBridge bridge(home);
  // Drops whatever was recorded up to here, so the list compared at the end holds only what the
  // dialog caused.
  bridge.Calls().clear();
  ModalDriver driver;
  BoxCloser boxes;
  WhenShown<CLoginDlg> fill([&](CLoginDlg* login) {
    ClickOn(driver, login->NumberChoice());
    ASSERT_TRUE(driver.RunUntil([&] { return login->Mode() == LoginMode::ByNumber; }));
    login->NumberField()->SetValue("123");
    login->PasswordField()->SetValue("secret1");
    ClickOn(driver, login->LoginButton());
    // Three digits are refused; the dialog keeps its input.
    ASSERT_TRUE(driver.RunUntil([&] { return boxes.boxes.size() == 1; }));
    EXPECT_TRUE(login->IsShown());
    EXPECT_EQ(login->PasswordField()->GetValue(), "secret1");
    // One digit more than the refused 123, so the pair stands on either side of the shortest
    // number accepted. The password is left from the first try.
    login->NumberField()->SetValue("1234");
    ClickOn(driver, login->LoginButton());
  });
  // The callback ends on a click without waiting for its effect: the accepted log-in closes the
  // dialog, and that is what makes this call return, with true.
  EXPECT_TRUE(host.Windows().People().RunLogin(nullptr));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // A box is recorded as its title, a bar and its text.
  EXPECT_EQ(boxes.boxes[0], GBK("输入信息有误") + "|" + GBK("请输入您的Vorn号"));
  // The whole list is compared, so it also shows that the refused 123 reached the bridge in no
  // form and that the state request comes before the log-in.
  EXPECT_EQ(bridge.Calls(), (std::vector<std::string>{"SetRequestSelfState(1)", "LoginByID(1234,secret1)"}));
  EXPECT_EQ(host.App().userId, UserId{1234});
}

// The log-in used to close as if sent when the bridge library or its export was missing.
TEST_F(AccountDialogsTest, TheLogInDialogStaysOpenAndSaysSoWithoutTheBridgeOrItsExport) {
  for (const Bridge kind : {Bridge::None, Bridge::Empty}) {
    SCOPED_TRACE(kind == Bridge::None ? "no library" : "no export");
    // Made first: the library without exports answers its unloading with a box too.
    BoxCloser boxes;
    ProgramHome home(kind);
    PeopleHost host(home);
    // The library without exports still loads, so its lack shows only when the log-in wants to
    // call into it.
    if (kind == Bridge::Empty) {
      ASSERT_TRUE(host.Services().Bridge().LoadBridgeLibrary());
    }
    ModalDriver driver;
    bool stayed = false;
    WhenShown<CLoginDlg> fill([&](CLoginDlg* login) {
      login->EmailField()->SetValue("alice@vorn.test");
      login->PasswordField()->SetValue("alice-pass");
      ClickOn(driver, login->LoginButton());
      // Looks at the text of the latest box, not at how many there are, since another box may come
      // first. The message below tests for an empty list because back() on one is undefined.
      ASSERT_TRUE(driver.RunUntil([&] {
        return !boxes.boxes.empty() && boxes.boxes.back().find(GBK("请求没有发出")) != std::string::npos;
      })) << (boxes.boxes.empty() ? "" : boxes.boxes.back());
      // Noted while the dialog is still in its modal loop and before Cancel; after RunLogin
      // returns there is no open dialog left to ask.
      stayed = login->IsShown() && login->IsModal();
      ClickOn(driver, login->CancelButton());
    });
    EXPECT_FALSE(host.Windows().People().RunLogin(nullptr));
    EXPECT_TRUE(stayed);
    // The text depends on whether a library was there at all: true for the one without exports,
    // false for none.
    EXPECT_EQ(boxes.boxes.back(), GBK("提示") + "|" + RequestNotSentText(kind == Bridge::Empty));
    // No number was typed in this test, so 10001 is the one the program already had, and the
    // unsent log-in leaves it alone.
    EXPECT_EQ(host.App().userId, UserId{10001});
  }
}

TEST_F(AccountDialogsTest, TheRegistrationDialogOpensEmptyAndARetryBringsBackWhatWasTyped) {
  ProgramHome home(Bridge::None);
  // An installation that lost its agreement file.
  std::filesystem::remove(home.Installed("Doc"));
  PeopleHost host(home);
  ModalDriver driver;
  std::string agreement;
  WhenShown<CRegisterDlg> first([&](CRegisterDlg* registration) {
    EXPECT_EQ(registration->GetCaption(), GBK(" 注册Vorn新ID "));
    EXPECT_EQ(registration->AgreementList()->GetSelection(), wxNOT_FOUND) << "nothing agreed yet";
    EXPECT_EQ(registration->AgreementList()->GetCount(), 2u);
    EXPECT_EQ(registration->QuestionList()->GetSelection(), 0);
    EXPECT_EQ(registration->SexList()->GetSelection(), 0);
    // The 35 entries have indexes 0 to 34, so the 34 used in the draft below is the last one.
    EXPECT_EQ(registration->ProvinceList()->GetCount(), 35u);
    EXPECT_EQ(registration->ProvinceList()->GetSelection(), 0);
    EXPECT_EQ(registration->Face(), 0);
    EXPECT_TRUE(registration->PasswordField()->IsPassword());
    agreement = Gbk(registration->AgreementText()->GetValue());
    ClickOn(driver, registration->CancelButton());
  });
  EXPECT_FALSE(host.Windows().People().RunRegistration(nullptr));
  ASSERT_TRUE(first.Done());
  // rfind with position 0 can match only at the start, so this compares the beginning of the
  // notice and leaves its remainder free.
  EXPECT_EQ(agreement.rfind(GBK("您的协议文件不存在，或者已经损坏，请您访问"), 0), 0u) << agreement;

  // The agreement file, in whatever case its folder is spelled, and a failed registration's draft
  // with a question of the user's own.
  std::ofstream(home / "Doc/agree.txt") << GBK("一、本协议") << "\r\n" << GBK("二、用户");
  RegistrationDraft draft;
  draft.nickname = GBK("新用户");
  draft.email = "new@vorn.test";
  // Picture, sex and province all differ from the 0 a fresh dialog starts with, so a draft that
  // was not read would show.
  draft.icon = 12;
  draft.age = "30";
  draft.sex = 1;
  draft.province = 34;
  draft.city = GBK("宁波");
  // Marks the question as none of the list's; its words are then in ownQuestion, and the dialog
  // shows them in the question box.
  draft.question = kOwnQuestion;
  draft.ownQuestion = GBK("我家的猫叫什么？");
  draft.description = GBK("喜欢分享");
  testsupport::WriteBytes(home / "UserInfo/tmp_reg.vrx", RegistrationDraftText(draft));
  WhenShown<CRegisterDlg> again([&](CRegisterDlg* registration) {
    // The file's CR LF between the two lines arrives in the control as a single line feed.
    EXPECT_EQ(Gbk(registration->AgreementText()->GetValue()), GBK("一、本协议") + "\n" + GBK("二、用户"));
    EXPECT_EQ(Gbk(registration->NicknameField()->GetValue()), draft.nickname);
    EXPECT_EQ(Gbk(registration->EmailField()->GetValue()), draft.email);
    EXPECT_EQ(Gbk(registration->AgeField()->GetValue()), "30");
    EXPECT_EQ(Gbk(registration->CityField()->GetValue()), draft.city);
    EXPECT_EQ(Gbk(registration->DescriptionField()->GetValue()), draft.description);
    EXPECT_EQ(Gbk(registration->QuestionList()->GetValue()), draft.ownQuestion);
    EXPECT_EQ(registration->SexList()->GetSelection(), 1);
    EXPECT_EQ(registration->ProvinceList()->GetSelection(), 34);
    EXPECT_EQ(registration->Face(), 12);
    // The draft above was given no password and no answer, so both have to be typed again on a
    // retry.
    EXPECT_EQ(registration->PasswordField()->GetValue(), "");
    EXPECT_EQ(registration->AnswerField()->GetValue(), "");
    // Asked while the dialog is still open: reading the draft removes it, not closing the dialog.
    EXPECT_FALSE(std::filesystem::exists(home / "UserInfo/tmp_reg.vrx")) << "read once";
    ClickOn(driver, registration->CancelButton());
  });
  EXPECT_FALSE(host.Windows().People().RunRegistration(nullptr));
  EXPECT_TRUE(again.Done());
}

TEST_F(AccountDialogsTest, ARegistrationSendsTheTypedQuestionKeepsThePasswordAndTheDraft) {
  ProgramHome home(Bridge::Fake);
  auto keeper = std::make_unique<uitest::MemoryKeeper>();
  // Taken before the move below hands the keeper to the host. The pointer is good only as long as
  // the host keeps it, which here is until the test ends.
  uitest::MemoryKeeper* kept = keeper.get();
  PeopleHost host(home, std::move(keeper));
  ASSERT_TRUE(host.Services().Bridge().LoadBridgeLibrary());
  FakeBridge bridge(home);
  bridge.Calls().clear();
  ModalDriver driver;
  BoxCloser boxes;
  WhenShown<CRegisterDlg> fill([&](CRegisterDlg* registration) {
    registration->NicknameField()->SetValue(ToWx(GBK("新用户")));
    registration->EmailField()->SetValue("new@vorn.test");
    registration->PasswordField()->SetValue("secret1");
    registration->ConfirmationField()->SetValue("secret1");
    // Typed into the box, not picked from its list, which is what makes it a question of the
    // user's own.
    registration->QuestionList()->SetValue(ToWx(GBK("我家的猫叫什么？")));
    registration->AnswerField()->SetValue("tom");
    registration->DescriptionField()->SetValue(ToWx(GBK("喜欢分享")));
    ClickOn(driver, registration->OkButton());
    // The agreement first.
    ASSERT_TRUE(driver.RunUntil([&] { return boxes.boxes.size() == 1; }));
    // Entry 1 is the one that agrees; the first click was made with nothing selected and was
    // refused. The other fields keep their input for the second click.
    registration->AgreementList()->SetSelection(1);
    ClickOn(driver, registration->OkButton());
  });
  EXPECT_TRUE(host.Windows().People().RunRegistration(nullptr));
  EXPECT_EQ(boxes.boxes.front(), GBK("输入信息有误") + "|" + GBK("您需要同意OrvikVorn协议，方能注册！"));
  // The bridge gets the question's own words, not the kOwnQuestion mark, which belongs to the
  // draft. The refused first click left no call.
  EXPECT_EQ(bridge.Calls(), (std::vector<std::string>{"SetRequestSelfState(1)",
                                                      "Register(" + GBK("新用户") + ",secret1,new@vorn.test,0,0," +
                                                          GBK("我家的猫叫什么？") + ",tom," + GBK("喜欢分享") + ")"}));
  EXPECT_TRUE(kept->has);
  EXPECT_EQ(kept->kept, "secret1");
  // The draft is on disk after a registration was sent, so that the next dialog can bring it back
  // if the registration fails.
  const RegistrationDraft draft = ParseRegistrationDraft(ReadTextFileLines(home / "UserInfo/tmp_reg.vrx"));
  EXPECT_EQ(draft.question, kOwnQuestion);
  EXPECT_EQ(draft.ownQuestion, GBK("我家的猫叫什么？"));
}

TEST_F(AccountDialogsTest, ThePersonalInformationDialogShowsTheProfileAndChecksEverythingBeforeSending) {
  ProgramHome home(Bridge::Fake);
  PeopleHost host(home);
  ASSERT_TRUE(host.Services().Bridge().LoadBridgeLibrary());
  FakeBridge bridge(home);
  bridge.Calls().clear();
  // The profile file below is named after this number, so the two must agree. The nickname comes
  // from this status; the file has none.
  host.App().selfStatus.uid = UserId{10001};
  host.App().selfStatus.nickname = "alice";
  testsupport::WriteBytes(home / "UserInfo/10001.vrx",
                          "<EMAIL>alice@vorn.test</EMAIL>\r\n<AGE>28</AGE>\r\n<SEX>1</SEX>\r\n<ICON>85</ICON>\r\n"
                          "<PROVINCE>34</PROVINCE>\r\n<CITY>x</CITY>\r\n<DESCRIPTION>d</DESCRIPTION>\r\n");
  ModalDriver driver;
  BoxCloser boxes;
  WhenShown<CPersonalInfoDlg> edit([&](CPersonalInfoDlg* personal) {
    EXPECT_EQ(personal->GetCaption(), GBK(" 修改我的个人信息 "));
    EXPECT_EQ(personal->NicknameField()->GetValue(), "alice");
    EXPECT_EQ(personal->EmailField()->GetValue(), "alice@vorn.test");
    EXPECT_EQ(personal->SexList()->GetSelection(), 1);
    // Index 34 read back as its name: the last province entry stands for abroad.
    EXPECT_EQ(Gbk(personal->ProvinceList()->GetString(personal->ProvinceList()->GetSelection())), GBK("国外"));
    // Pictures are numbered 0 to 84, so 85 is one past the end and the dialog falls back to
    // picture 0.
    EXPECT_EQ(personal->Face(), 0) << "picture 85 is none of the 85";
    for (wxWindow* secret : std::initializer_list<wxWindow*>{personal->OldPasswordField(), personal->NewPasswordField(),
                                                             personal->ConfirmationField(), personal->QuestionList(),
                                                             personal->AnswerField()}) {
      EXPECT_FALSE(secret->IsEnabled());
    }
    ClickOn(driver, personal->PasswordBox());
    ClickOn(driver, personal->QuestionBox());
    // The question box was clicked second, so once its fields are enabled the password click has
    // been handled too.
    ASSERT_TRUE(driver.RunUntil([&] { return personal->AnswerField()->IsEnabled(); }));
    EXPECT_TRUE(personal->NewPasswordField()->IsEnabled());
    personal->NicknameField()->SetValue("alice2");
    personal->OldPasswordField()->SetValue("alice-pass");
    personal->NewPasswordField()->SetValue("newpass1");
    personal->ConfirmationField()->SetValue("newpass1");
    personal->QuestionList()->SetValue(ToWx(GBK("我的猫") + "x"));  // seven bytes
    personal->AnswerField()->SetValue("tom");
    ClickOn(driver, personal->OkButton());
    ASSERT_TRUE(driver.RunUntil([&] { return boxes.boxes.size() == 1; }));
    EXPECT_TRUE(bridge.Calls().empty()) << "a refused question sends nothing before it";
    // Length counts in GBK bytes: three characters of two bytes each plus "xy" make eight, which
    // is accepted, where seven was one too few.
    personal->QuestionList()->SetValue(ToWx(GBK("我的猫") + "xy"));
    ClickOn(driver, personal->OkButton());
  });
  host.Windows().Makers().pageDialogs.RunDialog(ProgramDialog::PersonalInfo, nullptr);
  ASSERT_TRUE(edit.Done());
  EXPECT_EQ(boxes.boxes.front(), GBK("输入信息有误") + "|" + GBK("密码问题过短！"));
  // Name, password and question go out in this order, and ChgPwd takes the new password before the
  // old one.
  EXPECT_EQ(bridge.Calls(), (std::vector<std::string>{"ChgName(alice2)", "ChgPwd(newpass1,alice-pass)",
                                                      "UpdateQA(" + GBK("我的猫") + "xy,tom)"}));
  const UserProfile profile = ReadProfile(home / "UserInfo/10001.vrx");
  // The fallback picture is what gets saved, so the 85 is gone from the file, while the untouched
  // province stays 34.
  EXPECT_EQ(profile.icon, 0);
  EXPECT_EQ(profile.province, 34);
  EXPECT_EQ(XmlGetValue(ReadTextFileLines(home / "config.xml"), "Describe"), DescribeContent(0, "d"));
}

TEST_F(AccountDialogsTest, TheWealthDialogTellsThePointsOfTheOwnStatus) {
  ProgramHome home(Bridge::None);
  PeopleHost host(home);
  ModalDriver driver;
  // No points at all, and a nine-digit number that makes the message longer. Each round needs its
  // own callback, as each runs a new dialog.
  for (const uint32_t account : {0u, 100000005u}) {
    host.App().selfStatus.account = account;
    std::string shown;
    WhenShown<CWealthDlg> look([&](CWealthDlg* wealth) {
      EXPECT_EQ(wealth->GetCaption(), GBK(" 我的Vorn财富 "));
      shown = Gbk(wealth->Message()->GetLabel());
      EXPECT_TRUE(wxRect(wxPoint(0, 0), wealth->GetClientSize()).Contains(wealth->Message()->GetRect()));
      ClickOn(driver, wealth->OkButton());
    });
    host.Windows().Makers().pageDialogs.RunDialog(ProgramDialog::Wealth, nullptr);
    ASSERT_TRUE(look.Done());
    // Broken into lines where the room ends.
    std::string message = WealthMessage(account);
    // Where the label breaks depends on the room it has, so line feeds are taken out of both texts
    // before they are compared.
    std::erase(shown, '\n');
    std::erase(message, '\n');
    EXPECT_EQ(shown, message);
  }
}

// The program's page dialogs run each dialog by its name through the part that makes it: every
// ProgramDialog but the settings and the About box (the main window's DialogOpener) and find users
// (the people part's opener), which RunProgramDialog sends elsewhere.
TEST_F(AccountDialogsTest, EveryPageDialogHasThePartThatRunsIt) {
  ProgramHome home(Bridge::None);
  PeopleHost host(home);
  // Kept by hand: the loop checks only the dialogs listed, so a new ProgramDialog needs a row
  // here.
  const struct {
    ProgramDialog dialog;
    bool pageDialog;
  } cases[] = {
      {ProgramDialog::Login, true},
      {ProgramDialog::SystemSettings, false},
      {ProgramDialog::ServiceSettings, false},
      {ProgramDialog::About, false},
      {ProgramDialog::PersonalInfo, true},
      {ProgramDialog::Wealth, true},
      {ProgramDialog::FindUsers, false},
      {ProgramDialog::AddFriend, true},
      {ProgramDialog::ChangeShareRoot, true},
      {ProgramDialog::AddShareFolder, true},
  };
  for (const auto& c : cases) {
    // Only asks whether a page dialog would be run; nothing opens, so no driver is needed. A
    // failure names the dialog by its enum number.
    EXPECT_EQ(host.Windows().RunsPageDialog(c.dialog), c.pageDialog) << static_cast<int>(c.dialog);
  }
}

}  // namespace
