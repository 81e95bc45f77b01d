// Chats from many senders in the main window: at most PeerMessageRecord::kMaxOpenChatWindows chat
// windows open for them; the other senders' chats wait (the tray blinks for them) and the next
// opens once a chat window has closed: with a tray at the next double click, without one at once.

#include <string>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "platform/window_messages.h"
#include "tests/ui_app/frame_fixture.h"
#include "ui/app/frame_tray.h"
#include "ui/link/message_payloads.h"
#include "ui/people/chat_dlg.h"
#include "ui/views/left_view.h"
#include "ui/views/peer_message_record.h"

namespace apptest {
namespace {

using WaitingChatsTest = FrameFixture;

// Senders are numbered up from here, so sender i has uid 20000 + i, clear of the 10001 the tests
// set as the user's own.
constexpr uint32_t kFirstSender = 20000;
constexpr size_t kCap = PeerMessageRecord::kMaxOpenChatWindows;
// Five more than can be open, so after one window closes and the next sender takes its place, four
// chats still wait and the cap is still being tested.
constexpr size_t kSenders = kCap + 5;

// A chat from uid as the service relays it to the main window.
void ChatFrom(CMainFrame& frame, const UiMessageTable& messages, uint32_t uid) {
  const std::string message = "<UID>" + std::to_string(uid) +
                              "</UID><MSG><MsgTp>Chat</MsgTp><Cnt>hello</Cnt><Tm>2026.12.15 09:05:07</Tm></MSG>";
  // The parameter carries the address of the local string, so the receiver has to finish with it
  // before this call returns.
  platform::SendMessageA(frame.GetMessageHandle(), messages[UiMessage::Chat], 0, PayloadParam(&message));
}

size_t OpenChatWindows() {
  size_t open = 0;
  for (wxWindow* window : wxTopLevelWindows) {
    // wxWidgets keeps a closed top-level window in its list until it is really deleted, so one on
    // its way out must not count as open.
    if (dynamic_cast<CChatDlg*>(window) && !window->IsBeingDeleted()) ++open;
  }
  return open;
}

TEST_F(WaitingChatsTest, WithATrayDoubleClicksOpenChatsUpToTheCapAndTheNextOnceOneCloses) {
  CMainFrame& frame = *MakeFrame();
  services_->State().selfStatus.uid = UserId{10001};
  CLeftView& left = *frame.GetLeftView();
  for (uint32_t i = 0; i < kSenders; ++i) ChatFrom(frame, services_->Messages(), kFirstSender + i);
  // One double click for each sender, five more than may open a window; the surplus clicks must
  // leave the count at the cap.
  for (size_t i = 0; i < kSenders; ++i) frame.Tray().DoubleClick();
  driver_.Settle();
  EXPECT_EQ(OpenChatWindows(), kCap);
  // Counting from zero, index kCap is the first sender past the cap: if the cap were 3, 20000 to
  // 20002 would have windows and 20003 would wait.
  EXPECT_EQ(left.FindChatWindow(UserId{static_cast<uint32_t>(kFirstSender + kCap)}), nullptr);
  EXPECT_TRUE(frame.IsTrayBlinking(TrayAnimator::kNewMessage)) << "the other senders' chats wait";

  // The weak reference becomes null when the window is destroyed. Close() may only schedule that,
  // so the test waits for it before the double click that needs the free place.
  const wxWeakRef<wxWindow> first(left.FindChatWindow(UserId{kFirstSender}));
  ASSERT_TRUE(first);
  first->Close();
  ASSERT_TRUE(driver_.RunUntil([&] { return !first; }));
  frame.Tray().DoubleClick();
  auto* next = dynamic_cast<CChatDlg*>(left.FindChatWindow(UserId{static_cast<uint32_t>(kFirstSender + kCap)}));
  ASSERT_NE(next, nullptr) << "the next sender's chat opens in the window that became free";
  // The message arrived before this window existed, so finding its text shows that it was kept
  // while the chat waited.
  EXPECT_NE(next->Session().Conversation().find("hello"), std::string::npos);
  EXPECT_EQ(OpenChatWindows(), kCap);
  frame.DoClose();
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_ && OpenChatWindows() == 0; }));
}

TEST_F(WaitingChatsTest, WithoutATrayChatsOpenUpToTheCapAndTheNextAsOneCloses) {
  desktopTray_ = true;
  CMainFrame& frame = *MakeFrame();
  // Only a display without a tray takes the path tested here, so elsewhere the test is skipped
  // instead of failing.
  if (std::string(frame.Tray().Kind()) != "none") GTEST_SKIP() << "the display has a tray: " << frame.Tray().Kind();
  services_->State().selfStatus.uid = UserId{10001};
  CLeftView& left = *frame.GetLeftView();
  for (uint32_t i = 0; i < kSenders; ++i) ChatFrom(frame, services_->Messages(), kFirstSender + i);
  ASSERT_TRUE(driver_.RunUntil([] { return OpenChatWindows() == kCap; }));
  // RunUntil stops the moment the cap is reached; settling lets pending events run, so a window
  // too many would show in the next count.
  driver_.Settle();
  EXPECT_EQ(OpenChatWindows(), kCap);
  EXPECT_EQ(left.FindChatWindow(UserId{static_cast<uint32_t>(kFirstSender + kCap)}), nullptr);

  const wxWeakRef<wxWindow> first(left.FindChatWindow(UserId{kFirstSender}));
  ASSERT_TRUE(first);
  first->Close();
  // No double click comes before this wait: closing the first window must be enough to open the
  // next chat.
  ASSERT_TRUE(driver_.RunUntil([&] {
    return left.FindChatWindow(UserId{static_cast<uint32_t>(kFirstSender + kCap)}) != nullptr;
  })) << "the next sender's chat opens once a window is free";
  driver_.Settle();
  EXPECT_EQ(OpenChatWindows(), kCap);
  frame.DoClose();
  EXPECT_TRUE(driver_.RunUntil([&] { return !frame_ && OpenChatWindows() == 0; }));
}

}  // namespace
}  // namespace apptest
