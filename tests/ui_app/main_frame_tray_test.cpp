// The main window's tray on the display: the tray and the status line follow the log-in on a
// stepped clock, the tray's menus and double click bring the window back, a waiting friend notice
// or chat blinks until the double click opens it (at once where there is no tray), and the close
// path closes the windows that stand on their own.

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
#include "ui/core/menu_command_ids.h"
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

TEST_F(MainFrameTest, TheTrayAndTheStatusLineFollowTheLogIn) {
  CMainFrame& frame = *MakeFrame();
  ASSERT_FALSE(tray_.shown.empty());
  EXPECT_EQ(tray_.shown.front(), (TrayLook{TrayIcon::Online, " OrvikVorn 2009"}));
  EXPECT_TRUE(frame.IsTrayBlinking(0)) << "AUTOLOGIN: the logging-in animation";
  Advance(500);
  EXPECT_EQ(tray_.shown.back().icon, TrayIcon::LoggingIn);
  Advance(500);
  EXPECT_EQ(tray_.shown.back().icon, TrayIcon::Online);

  // A link given at start waits for the log-in; the folder page it opens asks the service through
  // the bridge (the stand-in that records its calls).
  fs::create_symlink(VORN_FAKE_BRIDGE, install_ / "VornUI2VornSvr.so");
  ASSERT_TRUE(services_->Bridge().LoadBridgeLibrary());
  frame.ShowDownloadPane(false);
  services_->State().pendingStartUrl = "vorn://010002";
  Advance(5000);
  EXPECT_FALSE(frame.IsDownloadPaneShown());

  // The service reports the user logged in.
  const std::string status = "<ONLINESTATE>128</ONLINESTATE><NICKNAME>alice</NICKNAME><UID>10001</UID><LEVEL>0</LEVEL>";
  const UiMessageTable& messages = services_->Messages();
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::GetSelfStatus], 0, PayloadParam(&status));
  const std::string line = "10001(alice)" + GBK(",  状态: 联机,  级别: ") + GetLevelName(0);
  EXPECT_EQ(frame.GetVornView()->GetStatusText(), line);
  // The line goes to the tray tip, then the end of the logging-in animation shows the online
  // icon with its own tip; the next report shows the line again.
  ASSERT_GE(tray_.shown.size(), 2u);
  EXPECT_EQ(tray_.shown[tray_.shown.size() - 2], (TrayLook{TrayIcon::Online, line}));
  EXPECT_EQ(tray_.shown.back(), (TrayLook{TrayIcon::Online, "OrvikVorn 2009"}));
  EXPECT_FALSE(frame.IsTrayBlinking(0));
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::GetSelfStatus], 0, PayloadParam(&status));
  EXPECT_EQ(tray_.shown.back(), (TrayLook{TrayIcon::Online, line}));
  EXPECT_TRUE(services_->State().loggedIn);
  EXPECT_EQ(services_->State().selfStatus.nickname, "alice");
  Advance(5000);
  EXPECT_TRUE(frame.IsDownloadPaneShown()) << "the peer link opened after the log-in";
  ASSERT_EQ(frame.GetRightView()->GetTabs()->GetPageCount(), 1);
  EXPECT_EQ(frame.GetRightView()->GetTabs()->GetPageTitle(0), "vorn://010002");
  EXPECT_TRUE(services_->State().pendingStartUrl.empty());

  // Another report of a user not logged in clears the flag; a blink of a waiting message runs.
  const std::string away = "<ONLINESTATE>1</ONLINESTATE><UID>10001</UID>";
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::GetSelfStatus], 0, PayloadParam(&away));
  EXPECT_FALSE(services_->State().loggedIn);
  frame.StartTrayBlink(1);
  Advance(500);
  EXPECT_EQ(tray_.shown.back(), (TrayLook{TrayIcon::Empty, GBK("有人给你发消息啦")}));
  Advance(500);
  EXPECT_EQ(tray_.shown.back().icon, TrayIcon::Message);
  // The probe between two starts of the program is answered with its own number.
  const platform::UINT probe = messages[UiMessage::CustomProtocol];
  EXPECT_EQ(platform::SendMessageA(frame.GetMessageHandle(), probe, 0, 0), static_cast<platform::LRESULT>(probe));
}

TEST_F(MainFrameTest, TheTrayMenusCommandsAndTheDoubleClickBringTheWindowBack) {
  CMainFrame& frame = *MakeFrame();
  const WindowRect defaults = DefaultUISettings(kDesktop).window.rect;
  EXPECT_EQ(ScreenPlaceOf(frame), wxPoint(defaults.left, defaults.top)) << "made at its placement";

  frame.RunCommand(menucmd::kHideWindow);
  ASSERT_TRUE(driver_.RunUntil([&] { return !frame.IsShownOnScreen(); }));
  // A double click while nothing waits: the icon as the log-in stands, the window back.
  frame.Tray().DoubleClick();
  EXPECT_TRUE(driver_.RunUntil([&] { return frame.IsShownOnScreen(); }));
  EXPECT_EQ(tray_.shown.back(), (TrayLook{TrayIcon::LoggingIn, GBK("OrvikVorn 2009 正在登录中")}));
  frame.RunCommand(menucmd::kHideWindow);
  ASSERT_TRUE(driver_.RunUntil([&] { return !frame.IsShownOnScreen(); }));
  frame.RunCommand(menucmd::kShowWindow);
  EXPECT_TRUE(driver_.RunUntil([&] { return frame.IsShownOnScreen(); }));

  // "恢复缺省大小": a window moved, grown and fitted goes back to the default place and size.
  // The X server tells of each new size in its own time: the test waits for each to arrive, so
  // that a late notice of the first cannot pass for the second.
  frame.SetSize(10, 20, 1260, 1000);
  services_->State().fit.fitted = true;
  ASSERT_TRUE(driver_.RunUntil([&] { return frame.GetScreenRect() == wxRect(10, 20, 1260, 1000); }));
  frame.RunCommand(menucmd::kDefaultSize);
  const wxRect expected(defaults.left, defaults.top, defaults.right, defaults.bottom);
  EXPECT_TRUE(driver_.RunUntil([&] { return frame.GetScreenRect() == expected; }))
      << "now " << frame.GetScreenRect().width;
  EXPECT_EQ(ScreenPlaceOf(frame), wxPoint(defaults.left, defaults.top));
  EXPECT_FALSE(services_->State().fit.fitted);

  // "退出": the close path.
  frame.RunCommand(menucmd::kExit);
  EXPECT_TRUE(services_->State().closing.IsSet());
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; })) << "the window goes";
}

// The pop-up of a waiting friend notice among the program's windows, null when none is open.
CPeerInfoDlg* OpenPeerInfoPopup() {
  for (wxWindow* window : wxTopLevelWindows) {
    if (auto* popup = dynamic_cast<CPeerInfoDlg*>(window); popup && !popup->IsBeingDeleted()) return popup;
  }
  return nullptr;
}

TEST_F(MainFrameTest, TheDoubleClickOpensAWaitingFriendNoticeInItsPopUp) {
  CMainFrame& frame = *MakeFrame();
  frame.GetLeftView()->QueuePendingMessage("[10002]" + GBK(" 小红 把您加为好友!") + "\n2026-12-15 17:40", 1);
  ASSERT_TRUE(frame.IsTrayBlinking(TrayAnimator::kAddedAsFriend));

  frame.Tray().DoubleClick();
  const wxWeakRef<CPeerInfoDlg> popup = OpenPeerInfoPopup();
  ASSERT_TRUE(popup) << "the notice opens in the friend dialogs' pop-up";
  EXPECT_EQ(popup->PeerId(), UserId{10002});
  EXPECT_TRUE(popup->IsShown());
  EXPECT_FALSE(frame.IsTrayBlinking(TrayAnimator::kAddedAsFriend)) << "nothing else waits";

  // Nothing waits any more: the next double click brings the main window back and opens nothing.
  popup->Close();
  ASSERT_TRUE(driver_.RunUntil([&] { return !popup; }));
  frame.Tray().DoubleClick();
  EXPECT_EQ(OpenPeerInfoPopup(), nullptr);
  EXPECT_TRUE(driver_.RunUntil([&] { return frame.IsShownOnScreen(); }));
}

// A chat for a peer without a window waits with the tray blinking; the tray's double click opens
// his chat window with it and the blinking stops; the next chat goes straight to that window
// (no blinking), and closing the window keeps the conversation in the peer's log.
TEST_F(MainFrameTest, AWaitingChatBlinksInTheTrayAndTheDoubleClickOpensItsWindow) {
  CMainFrame& frame = *MakeFrame();
  VornAppState& app = services_->State();
  app.userId = UserId{10001};
  app.selfStatus.uid = UserId{10001};
  app.selfStatus.nickname = "alice";
  const UiMessageTable& messages = services_->Messages();
  const auto chatFromBob = [&](const std::string& text) {
    const std::string message =
        "<UID>10002</UID><MSG><MsgTp>Chat</MsgTp><Cnt>" + text + "</Cnt><Tm>2026.12.15 09:05:07</Tm></MSG>";
    platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::Chat], 0, PayloadParam(&message));
  };
  CLeftView& left = *frame.GetLeftView();

  chatFromBob("hello alice");
  EXPECT_EQ(left.FindChatWindow(UserId{10002}), nullptr);
  EXPECT_TRUE(frame.IsTrayBlinking(1)) << "the new-message blink";
  frame.Tray().DoubleClick();
  auto* chat = dynamic_cast<CChatDlg*>(left.FindChatWindow(UserId{10002}));
  ASSERT_NE(chat, nullptr) << "the double click opens bob's chat";
  const wxWeakRef<wxWindow> alive(chat);
  EXPECT_NE(chat->Session().Conversation().find("hello alice"), std::string::npos);
  EXPECT_FALSE(frame.IsTrayBlinking(1));

  chatFromBob("second");
  EXPECT_NE(chat->Session().Conversation().find("second"), std::string::npos) << "straight to the open window";
  EXPECT_FALSE(frame.IsTrayBlinking(1));

  const std::string conversation = chat->Session().Conversation();
  chat->Close();
  ASSERT_TRUE(driver_.RunUntil([&] { return !alive; }));
  EXPECT_EQ(left.FindChatWindow(UserId{10002}), nullptr);
  std::ifstream log(home_ / "Chat/10001/10002.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), LfToCrLf(conversation));
  frame.DoClose();
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_; }));
}

// A chat from bob as the service relays it to the main window.
void ChatFrom10002(CMainFrame& frame, const UiMessageTable& messages, const std::string& text) {
  const std::string message =
      "<UID>10002</UID><MSG><MsgTp>Chat</MsgTp><Cnt>" + text + "</Cnt><Tm>2026.12.15 09:05:07</Tm></MSG>";
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::Chat], 0, PayloadParam(&message));
}

// Where the desktop has no tray (a bare X server), nobody could see the blink or double-click it:
// a chat that waits opens its window at once with the message, and a friend notice its pop-up.
TEST_F(MainFrameTest, WithoutATrayAWaitingChatOrFriendNoticeOpensAtOnce) {
  desktopTray_ = true;
  CMainFrame& frame = *MakeFrame();
  if (std::string(frame.Tray().Kind()) != "none") GTEST_SKIP() << "the display has a tray: " << frame.Tray().Kind();
  services_->State().selfStatus.uid = UserId{10001};
  CLeftView& left = *frame.GetLeftView();

  ChatFrom10002(frame, services_->Messages(), "hello alice");
  ASSERT_TRUE(driver_.RunUntil([&] { return left.FindChatWindow(UserId{10002}) != nullptr; })) << "bob's chat opens";
  auto* chat = dynamic_cast<CChatDlg*>(left.FindChatWindow(UserId{10002}));
  ASSERT_NE(chat, nullptr);
  EXPECT_NE(chat->Session().Conversation().find("hello alice"), std::string::npos);
  EXPECT_FALSE(frame.IsTrayBlinking(TrayAnimator::kNewMessage)) << "nothing waits";

  left.QueuePendingMessage("[10003]" + GBK(" 小红 把您加为好友!") + "\n2026-12-15 17:40", 1);
  ASSERT_TRUE(driver_.RunUntil([&] { return OpenPeerInfoPopup() != nullptr; })) << "the notice's pop-up opens";
  EXPECT_EQ(OpenPeerInfoPopup()->PeerId(), UserId{10003});
  EXPECT_FALSE(frame.IsTrayBlinking(TrayAnimator::kAddedAsFriend));
  frame.DoClose();
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_ && OpenPeerInfoPopup() == nullptr; }));
}

// The close path closes the program's windows that stand on their own, as their close buttons
// would (a chat keeps its conversation in its log): one left open would keep the program running
// after the main window has gone.
TEST_F(MainFrameTest, TheClosePathClosesAnOpenChatAndAFriendNoticesPopUp) {
  CMainFrame& frame = *MakeFrame();
  services_->State().selfStatus.uid = UserId{10001};
  CLeftView& left = *frame.GetLeftView();
  ChatFrom10002(frame, services_->Messages(), "hello alice");
  frame.Tray().DoubleClick();
  const wxWeakRef<wxWindow> chat(left.FindChatWindow(UserId{10002}));
  ASSERT_TRUE(chat);
  const std::string conversation = dynamic_cast<CChatDlg*>(chat.get())->Session().Conversation();
  left.QueuePendingMessage("[10003]" + GBK(" 小红 把您加为好友!") + "\n2026-12-15 17:40", 1);
  frame.Tray().DoubleClick();
  const wxWeakRef<CPeerInfoDlg> popup = OpenPeerInfoPopup();
  ASSERT_TRUE(popup);

  frame.DoClose();
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_ && !chat && !popup; }))
      << "left open: " << (chat ? "the chat " : "") << (popup ? "the pop-up" : "");
  std::ifstream log(home_ / "Chat/10001/10002.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), LfToCrLf(conversation));
}

}  // namespace
}  // namespace apptest
