// The chat window under real input: Ctrl+Enter in the input pane sends (the line shows with its
// heading and the input pane empties), Enter alone breaks the line, Ctrl+Enter in another pane
// sends nothing; Escape closes the window and appends the conversation to the peer's log; a log
// that cannot be written is reported; a message in the background asks for attention without a
// nested event loop. The find-users dialog's list shows every column.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "common/line_ends.h"
#include "platform/file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/ui_views/dialog_test_host.h"
#include "ui/people/core/chat_log.h"
#include "ui/people/chat_answers.h"
#include "ui/people/chat_dlg.h"
#include "ui/people/chat_friend_adder.h"
#include "ui/people/find_users_dlg.h"
#include "ui/skin/skin_msg_box_dlg.h"
#include "ui/skin/wx_text.h"

namespace fs = std::filesystem;

namespace {

using viewtest::ClickOn;
using viewtest::DialogHost;
using viewtest::WhenShown;

// The chats' adder of friends: these tests add nobody.
class NoFriendAdder : public FriendAdder {
 public:
  bool AddFriend(UserId, const std::string&, const std::string&) override { return false; }
};

class ChatWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_TOOLKIT();
    host_ = std::make_unique<DialogHost>();
    AppServices& services = host_->Services();
    VornAppState& app = services.State();
    app.userId = UserId{1234};
    app.selfStatus.uid = UserId{1234};
    app.selfStatus.nickname = "nick1";
    answers_ = std::make_unique<RegistryPeopleAnswers>(services.Answers());
    friends_ = std::make_unique<NoFriendAdder>();
  }

  // A chat with peer 10002 ("bob", address not known yet), shown and holding the keyboard.
  CChatDlg* Open() {
    ChatPeer bob;
    bob.uid = UserId{10002};
    bob.name = "bob";
    bob.address = "0.0.0.0";
    auto* chat = new CChatDlg(host_->Context(), *answers_, *friends_, bob);
    chat_ = chat;
    chat->Show();
    EXPECT_TRUE(driver_.RunUntil([chat] { return chat->IsShownOnScreen(); }));
    EXPECT_TRUE(driver_.Activate(chat));
    return chat;
  }

  // The peer's log as the file system names it.
  std::string LogPath() const {
    std::string native;
    EXPECT_TRUE(platform::NativePath(ChatLogPath(host_->Services().State().programDir, UserId{1234}, "10002"), native));
    return native;
  }

  static std::string TextOf(wxTextCtrl* pane) {
    std::string text;
    EXPECT_TRUE(FromWx(pane->GetValue(), text));
    return text;
  }

  // A chat a failed test left open goes before the services it uses.
  void TearDown() override {
    if (chat_) chat_->Destroy();
    driver_.RunUntil([this] { return !chat_; }, 2000);
  }

  std::unique_ptr<DialogHost> host_;
  wxWeakRef<wxWindow> chat_;
  std::unique_ptr<RegistryPeopleAnswers> answers_;
  std::unique_ptr<NoFriendAdder> friends_;
  viewtest::ModalDriver driver_;
};

TEST_F(ChatWindowTest, CtrlEnterSendsEnterBreaksTheLineAndOtherPanesSendNothing) {
  CChatDlg* chat = Open();
  wxWeakRef<wxWindow> alive(chat);
  ClickOn(driver_, chat->InputPane());
  ASSERT_TRUE(driver_.RunUntil([chat] { return chat->InputPane()->HasFocus(); }));

  driver_.Input().Text("hello");
  driver_.Input().Char(WXK_RETURN);
  driver_.Input().Text("there");
  ASSERT_TRUE(driver_.RunUntil([chat] { return chat->InputPane()->GetValue() == "hello\nthere"; }))
      << "Enter alone breaks the line: [" << chat->InputPane()->GetValue().utf8_string() << "]";
  EXPECT_TRUE(chat->ConversationPane()->GetValue().empty()) << "Enter alone sends nothing";

  driver_.Input().Char(WXK_RETURN, wxMOD_CONTROL);
  ASSERT_TRUE(driver_.RunUntil([chat] { return chat->InputPane()->GetValue().empty(); })) << "Ctrl+Enter sends";
  const std::string shown = TextOf(chat->ConversationPane());
  EXPECT_EQ(shown.rfind("nick1(1234) ", 0), 0u) << shown;
  EXPECT_NE(shown.find("\nhello\nthere\n"), std::string::npos) << shown;
  EXPECT_EQ(chat->Session().Conversation().substr(chat->Session().Conversation().size() - 14), "hello\r\nthere\r\n");
  EXPECT_TRUE(chat->InputPane()->HasFocus());

  // Ctrl+Enter with the keyboard in the conversation pane sends nothing.
  ClickOn(driver_, chat->ConversationPane());
  ASSERT_TRUE(driver_.RunUntil([chat] { return chat->ConversationPane()->HasFocus(); }));
  const std::string before = chat->Session().Conversation();
  driver_.Input().Char(WXK_RETURN, wxMOD_CONTROL);
  for (int i = 0; i < 20; ++i) driver_.RunUntil([] { return false; }, 10);
  EXPECT_EQ(chat->Session().Conversation(), before);

  // Escape closes the window, and the conversation is in the peer's log.
  ClickOn(driver_, chat->InputPane());
  driver_.Input().Char(WXK_ESCAPE);
  ASSERT_TRUE(driver_.RunUntil([&] { return !alive; })) << "Escape closes the chat";
  EXPECT_EQ(testsupport::ReadBytes(LogPath()), LfToCrLf(before)) << "each CR LF stands as CR CR LF";
}

TEST_F(ChatWindowTest, ALogThatCannotBeWrittenIsReported) {
  CChatDlg* chat = Open();
  wxWeakRef<wxWindow> alive(chat);
  chat->InputPane()->ChangeValue("hi");
  chat->Send();
  // The peer's log is a folder: the conversation cannot be appended to it.
  fs::create_directories(LogPath());
  std::string reported;
  WhenShown<CSkinMsgBoxDlg> box([&](CSkinMsgBoxDlg* dialog) {
    reported = dialog->Text();
    dialog->EndModal(wxID_OK);
  });
  chat->Close();
  ASSERT_TRUE(driver_.RunUntil([&] { return !alive; }));
  EXPECT_NE(reported.find("10002.txt"), std::string::npos) << reported;
}

// A message that comes while the window is in the background asks the desktop for the user's
// attention while it is handled, and runs none of the screen's pending work there (the layout and
// drawing of every window: under a flood of chats that held the UI thread for each one); the
// request ends when the window is active again.
TEST_F(ChatWindowTest, AMessageInTheBackgroundAsksForAttentionWithoutRunningPendingEvents) {
  CChatDlg* chat = Open();
  wxWeakRef<wxWindow> other(new wxFrame(nullptr, wxID_ANY, "other"));
  static_cast<wxFrame*>(other.get())->Show();
  ASSERT_TRUE(driver_.Activate(static_cast<wxFrame*>(other.get())));
  bool ran = false;
  g_idle_add(
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &ran);
  chat->OnIncomingMessage("<UID>10002</UID><MSG><MsgTp>Chat</MsgTp><Cnt>hello</Cnt><Tm>2026.12.15 09:05:07</Tm></MSG>");
  EXPECT_FALSE(ran) << "the screen's pending work ran inside the handler";
  EXPECT_NE(TextOf(chat->ConversationPane()).find("hello"), std::string::npos);
  EXPECT_EQ(chat->AttentionRequests(), 1);
  EXPECT_TRUE(gtk_window_get_urgency_hint(GTK_WINDOW(chat->GetHandle())));
  ASSERT_TRUE(driver_.RunUntil([&] { return ran; }));

  ASSERT_TRUE(driver_.Activate(chat));
  EXPECT_FALSE(gtk_window_get_urgency_hint(GTK_WINDOW(chat->GetHandle())));
  EXPECT_FALSE(chat->AsksForUserAttention());
  other->Destroy();
  driver_.RunUntil([&] { return !other; }, 2000);
}

// The columns' widths overrun the list's rows with this toolkit's fonts: the list is laid out so
// that every column, the last ("内网") too, ends inside the rows and nothing needs scrolling.
TEST_F(ChatWindowTest, TheFindUsersListShowsEveryColumn) {
  CFindUsersDlg dialog(nullptr, host_->Context(), *answers_, *friends_);
  UserInfoItem bob;
  bob.uid = UserId{10002};
  bob.name = "bob";
  bob.ip = "192.168.1.20";
  bob.state = 128;
  dialog.ShowUsers({bob});
  dialog.Show();
  ASSERT_TRUE(driver_.RunUntil([&] { return dialog.IsShownOnScreen(); }));
  const CSkinListCtrl& list = *dialog.List();
  ASSERT_EQ(list.Model().ColumnCount(), static_cast<int>(FindUsersColumns().size()));
  EXPECT_LE(list.Model().ContentWidth(), list.GetClientSize().x);
  EXPECT_EQ(list.Model().Column(list.Model().ColumnCount() - 1).width, FindUsersColumns().back().width);
  EXPECT_GE(list.Model().Column(kFindUsersNicknameColumn).width, kFindUsersNicknameMinWidth);
  dialog.Hide();
}

}  // namespace
