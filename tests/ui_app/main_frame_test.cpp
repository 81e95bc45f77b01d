// The main window on the display: its layout rules measured on the real splitters (the top row,
// the bottom bar, the right view, the left pane hidden and shown, across resizes, the minimum
// size), a skin change seen in the screen's pixels, the close path's settings file and service
// stop, the service's close request before an update whatever window is open, and the service's
// answers reaching the views and the open settings dialog. The tray, its notices and the chats
// that wait: main_frame_tray_test.cpp.

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "platform/autostart.h"
#include "platform/window_messages.h"
#include "tests/support/wait_until.h"
#include "tests/ui_app/frame_fixture.h"
#include "ui/core/file_helpers.h"
#include "ui/core/user_names.h"
#include "ui/link/message_payloads.h"
#include "ui/skin/skin_splitter_wnd.h"
#include "ui/views/bottom_view.h"
#include "ui/views/download_pane.h"
#include "ui/views/left_view.h"
#include "ui/views/right_view.h"
#include "ui/views/dialog_opener.h"
#include "ui/views/browse_page.h"
#include "ui/views/file_pages.h"
#include "ui/skin/link_static.h"
#include "ui/views/service_settings_dlg.h"
#include "ui/views/service_status_page.h"
#include "ui/views/vorn_tab.h"
#include "ui/views/vorn_view.h"
#include "ui/app/frame_commands.h"
#include "ui/app/frame_message_link.h"
#include "ui/app/frame_tray.h"
#include "ui/people/peer_info_dlg.h"
#include "ui/people/chat_dlg.h"
#include "common/line_ends.h"
// Last: the X headers define names (None, Bool) that the headers above use.
#include "tests/ui_app/screen_place.h"

namespace apptest {
namespace {

using MainFrameTest = FrameFixture;

// The heights and widths of the five views as the splitters placed them.
struct Measured {
  int top, bottom, right, download, left;
  bool operator==(const Measured&) const = default;
};
Measured Measure(CMainFrame& frame) {
  return {frame.GetVornView()->GetSize().y, frame.GetBottomView()->GetSize().y, frame.GetRightView()->GetSize().y,
          frame.GetDownloadView()->GetWindow()->GetSize().y, frame.GetLeftView()->GetSize().x};
}

TEST_F(MainFrameTest, TheViewsFollowTheLayoutRulesAcrossResizes) {
  CMainFrame& frame = *MakeFrame();
  // The default window of a 1,280 x 1,024 desktop: 1,151 x 819 (90 % of the width less one, 80 % of the height), also
  // the smallest it may be.
  ASSERT_EQ(frame.GetSize(), wxSize(1151, 819)) << frame.GetClientSize().x << "x" << frame.GetClientSize().y;
  ASSERT_EQ(frame.GetClientSize(), wxSize(1151, 819));
  EXPECT_EQ(frame.GetMinSize(), wxSize(1151, 819));
  struct Step {
    const char* what;
    std::function<void()> act;
    int clientBottom;
    int left;
    bool downloadShown;
  };
  const Step steps[] = {
      {"as made", [] {}, 819, 170, true},
      {"left hidden", [&] { frame.ShowLeftPane(false); }, 819, 1, true},
      {"larger, left still hidden", [&] { frame.SetSize(1200, 900); }, 900, 1, true},
      {"left shown", [&] { frame.ShowLeftPane(true); }, 900, 170, true},
      {"download hidden", [&] { frame.ShowDownloadPane(false); }, 900, 170, false},
      {"larger, download still hidden", [&] { frame.SetSize(1250, 1000); }, 1000, 170, false},
      {"the user's width", [&] { frame.SetPaneSizes(240, -1); }, 1000, 240, false},
      {"smaller, the width kept", [&] { frame.SetSize(1160, 830); }, 830, 240, false},
      {"download shown", [&] { frame.ShowDownloadPane(true); }, 830, 240, true},
  };
  for (const Step& step : steps) {
    step.act();
    const int middle = step.clientBottom - 131;
    Measured expected{108, step.clientBottom - 108 - middle - 2, step.clientBottom - 281,
                      middle - (step.clientBottom - 281) - 4, step.left};
    if (!step.downloadShown) {
      // The right view takes the inner splitter but for the bar under it.
      expected.right = middle - frame.InnerSplitter()->GetGap();
      expected.download = 0;
    }
    // A new size arrives when the X server tells of it, and the toolkit gives the panes theirs at
    // its next layout, which may come after all queued events were handled: wait for the layout.
    ASSERT_TRUE(driver_.RunUntil([&] { return frame.GetClientSize().y == step.clientBottom; }))
        << step.what << ": " << frame.GetClientSize().y;
    driver_.RunUntil([&] { return Measure(frame) == expected; });
    const Measured m = Measure(frame);
    EXPECT_EQ(m.top, expected.top) << step.what;
    EXPECT_EQ(m.bottom, expected.bottom) << step.what << ": the bottom bar takes the rest";
    EXPECT_EQ(m.left, expected.left) << step.what;
    EXPECT_EQ(m.right, expected.right) << step.what;
    EXPECT_EQ(m.download, expected.download) << step.what;
    EXPECT_EQ(frame.IsLeftPaneShown(), step.left != 1) << step.what;
    EXPECT_EQ(frame.IsDownloadPaneShown(), step.downloadShown) << step.what;
  }

  // Never smaller than the default window, also when the user drags its corner inwards.
  frame.SetSize(600, 400);
  // The smallest size once the X server has told of it (never the size asked for).
  driver_.RunUntil([&] { return frame.GetClientSize() == wxSize(1151, 819); });
  driver_.Settle();
  EXPECT_GE(frame.GetSize().x, 1151);
  EXPECT_GE(frame.GetSize().y, 819);
  const wxRect before = frame.GetScreenRect();
  ASSERT_TRUE(driver_.MoveTo(frame.GetBottomView(), wxPoint(before.width - 3, 10)));
  driver_.Input().MouseDown();
  frame.StartWindowResize(frame.GetBottomView(), ResizeZone::BottomRight);
  const wxPoint inwards = frame.GetBottomView()->ClientToScreen(wxPoint(before.width - 400, -300));
  driver_.Input().MouseMove(inwards);
  ASSERT_TRUE(driver_.RunUntil([&] { return wxGetMousePosition() == inwards; }));
  driver_.Input().MouseUp();
  driver_.Settle();
  EXPECT_EQ(frame.GetSize(), wxSize(1151, 819)) << "the drag stops at the smallest size";
}

TEST_F(MainFrameTest, ASkinChangeRepaintsTheViewsInTheNewSkin) {
  CMainFrame& frame = *MakeFrame();
  testsupport::XConnection x;
  const Window root = DefaultRootWindow(x.display());
  // A point inside the left view's friends page, below the lines of its tree, which covers the page in
  // the friend tree's colour (the right view shows the home page's browser), and one in the gap
  // between the left and the right view.
  const wxPoint page = frame.GetLeftView()->ClientToScreen(wxPoint(100, 200));
  const wxPoint gap = frame.GetRightView()->ClientToScreen(wxPoint(-3, 100));
  SkinColors& colors = services_->Colors();
  for (const char* skin : {"pink", "olive", "sea"}) {
    frame.ChangeSkin(skin);
    const SkinColorTable& table = *colors.LoadSkinColors(skin);
    EXPECT_TRUE(driver_.RunUntil([&] {
      return x.PixelAt(root, page.x, page.y) == ScreenColour(table[kFriendTreeColor]);
    })) << skin
        << ": the page shows " << std::hex << x.PixelAt(root, page.x, page.y).value_or(0);
    EXPECT_TRUE(driver_.RunUntil([&] {
      return x.PixelAt(root, gap.x, gap.y) == ScreenColour(table[kSplitterBkColor]);
    })) << skin
        << ": the gap shows " << std::hex << x.PixelAt(root, gap.x, gap.y).value_or(0);
    EXPECT_EQ(services_->State().skinType, skin);
    EXPECT_EQ(services_->Skin().SkinType(), skin);
  }
}

TEST_F(MainFrameTest, TheClosePathSavesTheSettingsAndStopsTheServiceAsAsked) {
  struct Case {
    uint8_t closeService;
    bool updatePending;
    uint8_t autoStart;
    int stops;
  };
  // The bridge library is not loaded here: a stop that cannot go through it ends the service
  // directly instead of counting as done.
  const Case cases[] = {{1, false, 1, 1}, {0, false, 0, 0}, {1, true, 1, 0}};
  for (const Case& c : cases) {
    CMainFrame& frame = *MakeFrame([&](CUISettings& s) {
      s.options.closeSvrWhenClose = c.closeService;
      s.options.autoStartServer = c.autoStart;
    });
    frame.ChangeSkin("olive");
    frame.SetSize(20, 30, 1200, 850);
    frame.SetUpdatePending(c.updatePending);
    driver_.Settle();
    const wxRect place = frame.GetScreenRect();
    frame.DoClose();
    EXPECT_TRUE(services_->State().closing.IsSet());
    EXPECT_TRUE(tray_.removed);
    EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; })) << "the window goes";
    EXPECT_EQ(service_->stops, c.stops) << int(c.closeService) << c.updatePending;
    EXPECT_EQ(fs::exists(platform::AutostartEntryPath("VornSvr")), c.autoStart == 1);

    const std::string saved = ReadFileToString(home_ / "Doc/lastWindowInfo.vrx");
    EXPECT_EQ(uixml::XmlGetValue(saved, "SKINDIR"), "\\skin\\olive\\") << saved;
    EXPECT_EQ(uixml::XmlGetValue(saved, "SKINTYPE"), "olive");
    const CUISettings read = LoadUISettings(home_ / "Doc/lastWindowInfo.vrx", kDesktop, "");
    EXPECT_EQ(read.window.skinType, "olive");
    EXPECT_EQ(read.options.closeSvrWhenClose, c.closeService);
    EXPECT_EQ(place.width, 1200);
    EXPECT_NE(saved.find(std::to_string(place.width)), std::string::npos) << saved;
    TearDown();
    tray_ = {};
  }
}

// The frame's registered messages reach their handlers: a lost service link restarts the service
// once, a broadcast is logged, and the service's close request before an update closes the
// window and leaves the service running although the settings stop it at close.
TEST_F(MainFrameTest, TheServicesMessagesReachTheHandlersAndTheUpdateCloseLeavesTheServiceRunning) {
  CMainFrame& frame = *MakeFrame([](CUISettings& s) { s.options.closeSvrWhenClose = 1; });
  const UiMessageTable& messages = services_->Messages();
  service_->running = true;
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::SockError], 0, 0);
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::SockError], 0, 0);
  EXPECT_EQ(service_->stops, 1);
  EXPECT_EQ(service_->starts, 1);
  EXPECT_EQ(frame.GetVornView()->GetStatusText(), GBK("后台正在启动中,请稍候..."));

  const std::string broadcast = "<MSGTYPE>NEWS</MSGTYPE><MSGVALUE>hello</MSGVALUE>";
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::OnServerBrocastMsg], 0,
                         PayloadParam(&broadcast));
  std::ifstream file(home_ / "Chat/SysMsg.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("\r\nhello\r\n\r\n"), std::string::npos) << log;

  const std::string close = "<Cmd>CLOSE</Cmd>\n<TEXT>x</TEXT>\n";
  const uint32_t sid = 0;
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::NewVersion], SidParam(sid),
                         PayloadParam(&close));
  EXPECT_TRUE(services_->State().closing.IsSet());
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; })) << "the window goes";
  EXPECT_EQ(service_->stops, 1) << "the service installing the update keeps running";
}

// Acts once on the first modal dialog shown (when it is painted), inside its own loop. A guard
// ends the dialog when it is still open after a while, so that a program that keeps it open
// cannot hang the test.
class OnModalShown : public wxEventFilter {
 public:
  explicit OnModalShown(std::function<void(wxDialog*)> act) : act_(std::move(act)) {
    wxEvtHandler::AddFilter(this);
    guard_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (wxDialog* dialog = shown_.get(); dialog != nullptr && dialog->IsModal()) {
        stayed_ = true;
        dialog->EndModal(wxID_CANCEL);
      }
    });
  }
  ~OnModalShown() override { wxEvtHandler::RemoveFilter(this); }

  int FilterEvent(wxEvent& event) override {
    if (seen_ || event.GetEventType() != wxEVT_PAINT) return Event_Skip;
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    auto* dialog = window ? dynamic_cast<wxDialog*>(wxGetTopLevelParent(window)) : nullptr;
    if (dialog != nullptr && dialog->IsModal()) {
      seen_ = true;
      shown_ = dialog;
      guard_.StartOnce(8000);
      dialog->CallAfter([this, dialog] { act_(dialog); });
    }
    return Event_Skip;
  }
  bool Seen() const { return seen_.load(); }
  // The dialog was still open when the guard ran out.
  bool Stayed() const { return stayed_; }

 private:
  std::function<void(wxDialog*)> act_;
  wxWeakRef<wxDialog> shown_;
  wxTimer guard_;
  std::atomic<bool> seen_{false};
  bool stayed_ = false;
};

// The service's close request before an update is acted on whatever window is open: a modal
// dialog the user opened ends and the window goes.
TEST_F(MainFrameTest, TheUpdateCloseEndsADialogTheUserOpened) {
  CMainFrame& frame = *MakeFrame();
  const platform::UINT newVersion = services_->Messages()[UiMessage::NewVersion];
  const platform::HWND handle = frame.GetMessageHandle();
  const std::string close = "<Cmd>CLOSE</Cmd>\n<TEXT>x</TEXT>\n";
  const uint32_t sid = 0;
  bool stayed = false;
  OnModalShown about([&](wxDialog* dialog) {
    platform::SendMessageA(handle, newVersion, SidParam(sid), PayloadParam(&close));
    stayed = dialog->IsModal();
    if (stayed) dialog->EndModal(wxID_CANCEL);
  });
  frame.RunCommand(kCmdAbout);  // returns once the dialog has ended
  EXPECT_TRUE(about.Seen());
  EXPECT_FALSE(stayed) << "the dialog stayed open";
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; })) << "the window goes";
  EXPECT_EQ(service_->stops, 0);
}

// A box that a service answer opened does not hold the close request up either: its sender, the
// bridge's reader, goes on reading meanwhile, and the box ends with the window.
TEST_F(MainFrameTest, TheUpdateCloseEndsABoxAServiceAnswerOpened) {
  CMainFrame& frame = *MakeFrame();
  const platform::HWND handle = frame.GetMessageHandle();
  const UiMessageTable& messages = services_->Messages();
  const std::string close = "<Cmd>CLOSE</Cmd>\n<TEXT>x</TEXT>\n";
  const uint32_t sid = 0;
  OnModalShown box([](wxDialog*) {});
  // The bridge's reader: a refused log-in (which opens a box), then, once the box is open, the
  // close request.
  std::atomic<bool> sent{false};
  std::thread reader([&] {
    LoginReply refused;
    refused.errorText = GBK("密码错误");
    platform::SendMessageA(handle, messages[UiMessage::Login], 0, PayloadParam(&refused));
    if (!testsupport::WaitUntil([&] { return box.Seen(); })) return;
    platform::SendMessageA(handle, messages[UiMessage::NewVersion], SidParam(sid), PayloadParam(&close));
    sent = true;
  });
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_ && sent; }, 20000)) << "the window goes";
  EXPECT_TRUE(box.Seen());
  EXPECT_FALSE(box.Stayed()) << "the box held the close request up";
  reader.join();
}

// A box that a service answer asked for just before the close request is not shown any more: the
// closing program would stay for it.
TEST_F(MainFrameTest, TheUpdateCloseShowsNoBoxAskedForBeforeIt) {
  CMainFrame& frame = *MakeFrame();
  const platform::HWND handle = frame.GetMessageHandle();
  const UiMessageTable& messages = services_->Messages();
  const std::string close = "<Cmd>CLOSE</Cmd>\n<TEXT>x</TEXT>\n";
  const uint32_t sid = 0;
  OnModalShown box([](wxDialog*) {});
  LoginReply refused;
  refused.errorText = GBK("密码错误");
  platform::SendMessageA(handle, messages[UiMessage::Login], 0, PayloadParam(&refused));
  platform::SendMessageA(handle, messages[UiMessage::NewVersion], SidParam(sid), PayloadParam(&close));
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; })) << "the window goes";
  driver_.Settle();
  EXPECT_FALSE(box.Seen()) << "a box opened after the close";
}

// What the service and the broadcast server tell reaches the views: the online count and the
// introduction line in the bottom bar, the posted online report in a hidden tab of the right
// view, the upload states on the service-status page while it is shown.
TEST_F(MainFrameTest, TheServicesAnswersReachTheBottomBarAndTheRightView) {
  CMainFrame& frame = *MakeFrame();
  const UiMessageTable& messages = services_->Messages();
  const platform::HWND to = frame.GetMessageHandle();
  CBottomView& bottom = *frame.GetBottomView();
  CVornTab& tabs = *frame.GetRightView()->GetTabs();

  // The start-up request (SID 1) for the neighbours gives the count; ten or fewer are not told.
  const std::string eleven = "<OnlineNum>11</OnlineNum><OnlineClientNum>11</OnlineClientNum><InfoList></InfoList>";
  platform::SendMessageA(to, messages[UiMessage::FindNeighbor], SidParam(1), PayloadParam(&eleven));
  EXPECT_EQ(bottom.GetOnlineText(), GBK("在线:11"));
  const std::string ten = "<OnlineNum>10</OnlineNum><OnlineClientNum>10</OnlineClientNum><InfoList></InfoList>";
  platform::SendMessageA(to, messages[UiMessage::FindNeighbor], SidParam(1), PayloadParam(&ten));
  EXPECT_EQ(bottom.GetOnlineText(), GBK("在线:11"));

  const std::string introduce =
      "<MSGTYPE>TODAYINTRODUCE0</MSGTYPE><MSGVALUE>$" + GBK("今日推荐") + "$#http://example.com/today#</MSGVALUE>";
  platform::SendMessageA(to, messages[UiMessage::OnServerBrocastMsg], 0, PayloadParam(&introduce));
  EXPECT_EQ(bottom.GetIntroduceLink()->GetText(), GBK("今日推荐"));
  EXPECT_EQ(bottom.GetIntroduceLink()->GetUrl(), "http://example.com/today");

  // The first log-in posts the online report from a tab that is never shown.
  const std::string status = "<ONLINESTATE>128</ONLINESTATE><NICKNAME>alice</NICKNAME><UID>10001</UID><LEVEL>0</LEVEL>";
  platform::SendMessageA(to, messages[UiMessage::GetSelfStatus], 0, PayloadParam(&status));
  ASSERT_EQ(tabs.GetPageCount(), 1);
  EXPECT_TRUE(tabs.GetPage(0)->IsPostPage());
  EXPECT_FALSE(tabs.GetPage(0)->IsShown());
  EXPECT_TRUE(frame.GetRightView()->IsHomeMode());

  // The upload states reach the status page (through the answer registry) only while it shows.
  const std::string uploads =
      "<ITEMS><ITEM><UID>10002</UID><IP>127.0.0.1</IP><FILENAME>a.mp3</FILENAME><UPSIZE>3</UPSIZE></ITEM>"
      "<ITEM><UID>10003</UID><IP>127.0.0.1</IP><FILENAME>b.mp3</FILENAME><UPSIZE>5</UPSIZE></ITEM></ITEMS>";
  platform::SendMessageA(to, messages[UiMessage::GetFtpStatus], 0, PayloadParam(&uploads));
  frame.GetRightView()->ShowServiceStatus();
  auto* statusPage = dynamic_cast<CServiceStatusPage*>(tabs.GetActivePage()->GetUploadList());
  ASSERT_NE(statusPage, nullptr);
  const ListModel& rows = statusPage->GetList()->Model();
  EXPECT_EQ(rows.RowCount(), 0) << "the answer before the page showed";
  ASSERT_TRUE(driver_.RunUntil([&] { return statusPage->IsShownOnScreen(); }));
  platform::SendMessageA(to, messages[UiMessage::GetFtpStatus], 0, PayloadParam(&uploads));
  const std::string queue = "<ITEMS><ITEM><UID>10004</UID><IP>127.0.0.1</IP></ITEM></ITEMS>";
  platform::SendMessageA(to, messages[UiMessage::GetQueueStatus], 0, PayloadParam(&queue));
  ASSERT_EQ(rows.RowCount(), 3);
  EXPECT_EQ(rows.Text(0, 1), "10002");
  EXPECT_EQ(rows.Text(1, 3), "b.mp3");
  EXPECT_EQ(rows.Text(2, 0), GBK("排队"));
  EXPECT_FALSE(tabs.GetActivePage()->IsPostPage()) << "the status page closed the post page";

  // A broadcast pop-up still up goes with the main window (else the program would not end).
  const std::string news = "<MSGTYPE>BROCONTENT</MSGTYPE><MSGVALUE>news</MSGVALUE>";
  platform::SendMessageA(to, messages[UiMessage::OnServerBrocastMsg], 0, PayloadParam(&news));
  const wxWeakRef<CNotifyPopupWnd> popup = frame.MessageLink().BroadcastPopup();
  ASSERT_TRUE(popup);
  frame.DoClose();
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_ && !popup; })) << "the pop-up goes with the window";
}

// Once the service settings dialog is on the screen, runs `act` on it from its modal loop.
class WhenSettingsShown : public wxEventFilter {
 public:
  explicit WhenSettingsShown(std::function<void(CServiceSettingsDlg*)> act) : act_(std::move(act)) {
    wxEvtHandler::AddFilter(this);
  }
  ~WhenSettingsShown() override { wxEvtHandler::RemoveFilter(this); }
  int FilterEvent(wxEvent& event) override {
    auto* window = event.GetEventType() == wxEVT_PAINT ? dynamic_cast<wxWindow*>(event.GetEventObject()) : nullptr;
    auto* dialog = window ? dynamic_cast<CServiceSettingsDlg*>(wxGetTopLevelParent(window)) : nullptr;
    if (!done_ && dialog) {
      done_ = true;
      dialog->CallAfter([this, dialog] { act_(dialog); });
    }
    return Event_Skip;
  }

 private:
  std::function<void(CServiceSettingsDlg*)> act_;
  bool done_ = false;
};

// The frame hands the service's answers to the settings it sent on to the service settings
// dialog (a bridge that records its calls stands in for the service's link): the dialog closes
// once each is answered, and the program keeps only what was confirmed.
TEST_F(MainFrameTest, TheServicesSettingAnswersReachTheOpenSettingsDialog) {
  fs::create_symlink(VORN_FAKE_BRIDGE, install_ / "VornUI2VornSvr.so");
  CMainFrame& frame = *MakeFrame();
  ASSERT_TRUE(services_->Bridge().LoadBridgeLibrary());
  VornAppState& app = services_->State();
  app.config.vornPort = 30701;
  const UiMessageTable& messages = services_->Messages();
  const auto answer = [&](const std::string& text) {
    platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::SettingReply], 0, PayloadParam(&text));
  };
  bool waited = false;
  WhenSettingsShown act([&](CServiceSettingsDlg* dialog) {
    dialog->Field(ServiceField::MaxConnection)->SetValue("20");
    dialog->Field(ServiceField::VornPort)->SetValue("31000");
    dialog->OkButton()->Click();
    waited = dialog->IsWaiting();
    for (const char* word : {"SETMAXCONNECTION", "LIMITSPEED", "SETFILELIMIT", "SETDOWNLOADMAXSIZE", "SETADMINPORT"})
      answer(uixml::XmlMakeElement("Cmd", word) + "<Success/>\n");
    EXPECT_TRUE(dialog->IsWaiting()) << "the peer port is not answered yet";
    answer(uixml::XmlMakeElement("Cmd", "SETVORNPORT") + "<Success/>\n");
  });
  EXPECT_TRUE(frame.Dialogs().OpenServiceSettings(nullptr));
  EXPECT_TRUE(waited);
  EXPECT_EQ(app.config.maxConnection, 20u);
  EXPECT_EQ(app.config.vornPort, 31000);
}

}  // namespace
}  // namespace apptest
