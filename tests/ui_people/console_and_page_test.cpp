// The administrators' content-check console and the personal page on the display: the console's
// first state, its checks and what it hands to a recording bridge, the About box opening it for
// an administrator only, and the personal page's text and picture.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/ui_people/people_host.h"
#include "ui/people/core/wealth_text.h"
#include "ui/people/content_check_dlg.h"
#include "ui/people/personal_page.h"
#include "ui/views/about_dlg.h"
#include "ui/views/dialog_opener.h"

namespace {

using peopletest::BoxCloser;
using peopletest::Bridge;
using peopletest::FakeBridge;
using peopletest::PeopleHost;
using peopletest::ProgramHome;
using viewtest::ClickOn;
using viewtest::ModalDriver;
using viewtest::WhenShown;

class ConsoleAndPageTest : public ::testing::Test {
 protected:
  void SetUp() override { REQUIRE_TOOLKIT(); }
};

TEST_F(ConsoleAndPageTest, TheConsoleChecksItsFieldsAndSaysASeedRequestWasSentNotDone) {
  ProgramHome home(Bridge::Fake);
  PeopleHost host(home);
  ASSERT_TRUE(host.Services().Bridge().LoadBridgeLibrary());
  FakeBridge bridge(home);
  bridge.Calls().clear();
  host.App().selfStatus.uid = UserId{10001};
  ModalDriver driver;
  BoxCloser boxes;
  WhenShown<CContentCheckDlg> use([&](CContentCheckDlg* console) {
    EXPECT_EQ(console->GetCaption(), GBK(" 内容检查控制台 "));
    EXPECT_EQ(console->KeepPointsBox()->GetCheck(), 0);
    for (ConsoleField field : {ConsoleField::PunishUid, ConsoleField::Days, ConsoleField::Reason, ConsoleField::Type,
                               ConsoleField::UnpunishUid, ConsoleField::SeedNumber, ConsoleField::Publisher}) {
      EXPECT_EQ(console->Field(field)->GetValue(), "");
    }
    const wxRect inside(wxPoint(0, 0), console->GetClientSize());
    for (wxWindow* button :
         std::initializer_list<wxWindow*>{console->PunishButton(), console->UnpunishButton(), console->InfoButton(),
                                          console->BroadcastButton(), console->HotButton(), console->DeleteButton()}) {
      EXPECT_TRUE(inside.Contains(button->GetRect()));
    }
    EXPECT_LT(console->HotButton()->GetRect().GetRight(), console->DeleteButton()->GetRect().GetLeft());

    // The first empty field stops the punishment.
    console->Field(ConsoleField::PunishUid)->SetValue("10002");
    ClickOn(driver, console->PunishButton());
    ASSERT_TRUE(driver.RunUntil([&] { return boxes.boxes.size() == 1; }));
    console->Field(ConsoleField::Days)->SetValue("30");
    console->Field(ConsoleField::Reason)->SetValue("spam");
    console->Field(ConsoleField::Type)->SetValue("1");
    ClickOn(driver, console->PunishButton());
    ASSERT_TRUE(driver.RunUntil([&] { return bridge.Calls().size() == 1; }));
    console->Field(ConsoleField::SeedNumber)->SetValue("7");
    console->Field(ConsoleField::Publisher)->SetValue("10003");
    ClickOn(driver, console->HotButton());
    ASSERT_TRUE(driver.RunUntil([&] { return boxes.boxes.size() == 2; }));
    // The buttons without an action do nothing.
    ClickOn(driver, console->InfoButton());
    ClickOn(driver, console->BroadcastButton());
    ClickOn(driver, console->DeleteButton());
    ASSERT_TRUE(driver.RunUntil([&] { return boxes.boxes.size() == 3; }));
    console->EndModal(wxID_CANCEL);
  });
  EXPECT_TRUE(host.Windows().Makers().console.RunConsole()) << "ended with Cancel";
  ASSERT_TRUE(use.Done());
  EXPECT_EQ(boxes.boxes[0], GBK("提示") + "|" + GBK(" 请输入封禁天数 "));
  EXPECT_EQ(boxes.boxes[1], GBK("已发送") + "|" + GBK("已向服务器发出将该种子置为热点的请求"));
  EXPECT_EQ(boxes.boxes[2], GBK("已发送") + "|" + GBK("已向服务器发出删除该种子的请求"));
  EXPECT_EQ(bridge.Calls(),
            (std::vector<std::string>{"Punish(10001,10002,30,1,spam)", "MoveHot(10003,7)", "DelSeed(10003,7)"}));
}

TEST_F(ConsoleAndPageTest, WithoutTheBridgeASeedRequestIsReportedAsFailed) {
  ProgramHome home(Bridge::None);
  PeopleHost host(home);
  ModalDriver driver;
  BoxCloser boxes;
  WhenShown<CContentCheckDlg> use([&](CContentCheckDlg* console) {
    console->Field(ConsoleField::SeedNumber)->SetValue("7");
    console->Field(ConsoleField::Publisher)->SetValue("10003");
    ClickOn(driver, console->DeleteButton());
    ASSERT_TRUE(driver.RunUntil([&] { return boxes.boxes.size() == 1; }));
    console->EndModal(wxID_OK);
  });
  EXPECT_FALSE(host.Windows().Makers().console.RunConsole());
  EXPECT_EQ(boxes.boxes.at(0), GBK("抱歉") + "|" + GBK("无法删除种子，请稍候再试"));
}

// The About box's console key opens the real console for an administrator and does nothing for
// anyone else. Each in a process of its own: a second About box of one process never had the
// keyboard on a display where some other window tests ran before.
void AboutBoxConsoleKey(bool administrator) {
  ProgramHome home(Bridge::None);
  PeopleHost host(home);
  ModalDriver driver;
  host.App().loggedIn = true;
  host.App().administrator = administrator;
  bool consoleShown = false;
  WhenShown<CContentCheckDlg> console([&](CContentCheckDlg* dialog) {
    consoleShown = true;
    dialog->EndModal(wxID_CANCEL);
  });
  bool keyArrived = false;
  WhenShown<CAboutDlg> about([&](CAboutDlg* box) {
    box->Bind(wxEVT_CHAR_HOOK, [&keyArrived](wxKeyEvent& event) {
      keyArrived = true;
      event.Skip();
    });
    if (!driver.Activate(box)) {
      ADD_FAILURE() << "the About box never had the keyboard";
      box->EndModal(wxID_OK);  // a box left open would hold the test until it is killed
      return;
    }
    driver.Input().Char('k', wxMOD_CONTROL);
    // The console came and went (the box is back), or the key reached the box and did nothing.
    EXPECT_TRUE(driver.RunUntil([&] { return administrator ? consoleShown && box->IsShown() : keyArrived; }));
    box->EndModal(wxID_OK);
  });
  host.Context().dialogs.OpenAbout(nullptr);
  ASSERT_TRUE(about.Done());
  EXPECT_EQ(consoleShown, administrator);
}

TEST_F(ConsoleAndPageTest, TheAboutBoxOffersTheConsoleToAnAdministrator) { AboutBoxConsoleKey(true); }

TEST_F(ConsoleAndPageTest, TheAboutBoxOffersNoConsoleToAnyoneElse) { AboutBoxConsoleKey(false); }

TEST_F(ConsoleAndPageTest, ThePersonalPageFillsItsTextWhenShownLoggedInAndFitsThePicture) {
  ProgramHome home(Bridge::None);
  testsupport::WriteBytes(home / "config.xml",
                          "<Configuration>\r\n<HeartSvr>127.0.0.1</HeartSvr>\r\n</Configuration>\r\n");
  PeopleHost host(home);
  ModalDriver driver;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "personal page", wxPoint(40, 40), wxDefaultSize, wxBORDER_NONE);
  frame->SetClientSize(170, 500);
  auto* page = new CPersonalPage(frame, host.Context());
  page->SetSize(frame->GetClientSize());
  frame->Show();
  ASSERT_TRUE(driver.RunUntil([&] { return page->IsShownOnScreen(); }));
  EXPECT_EQ(page->StatusText(), "") << "not logged in yet";

  SelfStatusInfo& status = host.App().selfStatus;
  status.uid = UserId{10001};
  status.nickname = "alice";
  status.level = 3;
  status.account = 100000005;
  status.ip = "127.0.0.1";
  host.App().loggedIn = true;
  page->Hide();
  page->Show();
  ASSERT_TRUE(driver.RunUntil([&] { return !page->StatusText().empty(); }));
  EXPECT_EQ(page->StatusText(), PersonalStatusText(status, "127.0.0.1"));
  EXPECT_NE(page->StatusText().find(GBK("1亿5 vorn元")), std::string::npos);

  // A picture twice as wide as the page fits its width less the margins, in proportion.
  wxImage wide(340, 100);
  ASSERT_TRUE(wide.SaveFile(wxString::FromUTF8(home / "wide.bmp"), wxBITMAP_TYPE_BMP));
  ASSERT_TRUE(page->ShowPicture(home.ProgramDir() + "wide.bmp"));
  EXPECT_EQ(page->PictureRect(), wxRect(5, 5, 160, 47));
  // A file that is no picture changes nothing.
  std::ofstream(home / "note.jpg") << "not a picture";
  EXPECT_FALSE(page->ShowPicture(home.ProgramDir() + "note.jpg"));
  EXPECT_EQ(page->PicturePath(), home.ProgramDir() + "wide.bmp");
  const wxWeakRef<wxFrame> gone(frame);
  frame->Destroy();
  EXPECT_TRUE(driver.RunUntil([&] { return !gone; })) << "the page goes before the services it reads";
}

}  // namespace
