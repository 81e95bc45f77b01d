// The desktop program's registered messages: the table of names and numbers, reading payloads,
// one window's handlers under the closing flag, and the SID routes.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_messages.h"
#include "ui/core/closing_flag.h"
#include "ui/skin/core/message_handler_table.h"
#include "ui/link/message_payloads.h"
#include "ui/link/sid_routing.h"
#include "ui/link/ui_message_table.h"

namespace {

// Walks the enum by index and checks both directions: operator[] gives the number the platform has
// for the name, and Find leads from that number back to the same message.
TEST(UiMessages, EveryNameHasItsOwnRegisteredNumber) {
  const UiMessageTable table;
  EXPECT_EQ(kCommonUiMessageCount, 47u);
  std::set<platform::UINT> numbers;
  for (size_t i = 0; i < kUiMessageCount; ++i) {
    const auto message = static_cast<UiMessage>(i);
    const char* name = GetUiMessageInfo(message).name;
    SCOPED_TRACE(name);
    EXPECT_GE(table[message], 0xC000u);
    EXPECT_EQ(table[message], platform::RegisterWindowMessageA(name));
    EXPECT_EQ(table.Find(table[message]), message);
    numbers.insert(table[message]);
  }
  // A set drops repeats, so two names that shared a number would leave it smaller than
  // kUiMessageCount.
  EXPECT_EQ(numbers.size(), kUiMessageCount);
  EXPECT_STREQ(GetUiMessageInfo(UiMessage::NewVersion).name, "WM_NewVersion");
  EXPECT_STREQ(GetUiMessageInfo(UiMessage::SockError).name, "SockError");
  // Names that only the bridge registers are none of the program's.
  EXPECT_FALSE(table.Find(platform::RegisterWindowMessageA("ChangeAccount")).has_value());
  EXPECT_FALSE(table.Find(platform::RegisterWindowMessageA("GetFriendFriends")).has_value());
  EXPECT_FALSE(table.Find(0).has_value());
  // A second table (another part of the program) holds the same numbers.
  EXPECT_EQ(UiMessageTable()[UiMessage::Login], table[UiMessage::Login]);
}

// A payload parameter carries the address of the sender's object, and 0 stands for no payload. The
// readers must give an empty value for 0 instead of following it: an empty text, false, uid 0 or
// an empty list.
TEST(UiMessages, PayloadsReadInPlaceAndZeroReadsEmpty) {
  const uint32_t sid = 0xDEADBEEF;
  const std::string text = "<Cmd>FINDUSERS</Cmd>";
  const unsigned char yes = 1, no = 0;
  const RegisterReply registered{"email exists", 0};
  const LoginReply login{"", 600, 7};
  const std::vector<UserInfoItem> users(2);
  EXPECT_EQ(SidOf(SidParam(sid)), sid);
  EXPECT_EQ(SidOf(0), 0u);
  // Comparing addresses, not contents, proves that the reader returns a reference to the sender's
  // string; a reader that copied would fail here.
  EXPECT_EQ(&ReplyTextOf(PayloadParam(&text)), &text);
  EXPECT_EQ(ReplyTextOf(0), "");
  EXPECT_TRUE(FlagOf(PayloadParam(&yes)));
  EXPECT_FALSE(FlagOf(PayloadParam(&no)));
  EXPECT_FALSE(FlagOf(0));
  EXPECT_EQ(RegisterReplyOf(PayloadParam(&registered)).errorText, "email exists");
  EXPECT_EQ(RegisterReplyOf(0).uid, 0u);
  EXPECT_EQ(LoginReplyOf(PayloadParam(&login)).cardTimeoutSecond, 600u);
  EXPECT_EQ(LoginReplyOf(0).errorText, "");
  EXPECT_EQ(UserInfoListOf(PayloadParam(&users)).size(), 2u);
  EXPECT_TRUE(UserInfoListOf(0).empty());
}

TEST(UiMessages, HandlersAnswerUntilTheProgramCloses) {
  const UiMessageTable messages;
  ClosingFlag closing;
  MessageHandlerTable table(closing);
  int calls = 0;
  // Returns the payload's length, so 3 for "abc" shows that both the lParam and the handler's
  // result pass through Dispatch.
  table.Set(messages[UiMessage::GetSelfStatus], [&](platform::WPARAM, platform::LPARAM l) -> platform::LRESULT {
    ++calls;
    return static_cast<platform::LRESULT>(ReplyTextOf(l).size());
  });
  table.Set(messages[UiMessage::CustomProtocol], [&](platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
    return messages[UiMessage::CustomProtocol];
  });
  // A handler is offered for number 0, yet the row "number 0" expects 0 and not 9: a message whose
  // registration failed must not reach a handler.
  table.Set(0, [&](platform::WPARAM, platform::LPARAM) -> platform::LRESULT { return 9; });
  const std::string text = "abc";
  struct Case {
    const char* name;
    bool closing;
    platform::UINT message;
    platform::LRESULT result;
    // The running total after the row, not the calls the row makes: the first row takes it to 1
    // and it has to stay there.
    int calls;
  };
  const std::vector<Case> cases = {
      {"handled", false, messages[UiMessage::GetSelfStatus], 3, 1},
      {"own number", false, messages[UiMessage::CustomProtocol], messages[UiMessage::CustomProtocol], 1},
      {"registered but not handled", false, messages[UiMessage::GetPassword], 0, 1},
      {"bridge-only name", false, platform::RegisterWindowMessageA("GetFriendFriends"), 0, 1},
      {"number 0", false, 0, 0, 1},
      {"closing", true, messages[UiMessage::GetSelfStatus], 0, 1},
      {"closing, own number", true, messages[UiMessage::CustomProtocol], 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is not cleared again, so rows with closing true have to stay at the end; a handled
    // row placed after them would get 0.
    if (c.closing) closing.Set();
    EXPECT_EQ(table.Dispatch(c.message, 0, PayloadParam(&text)), c.result);
    EXPECT_EQ(calls, c.calls);
  }
}

// A handler may open a modal loop in which its window, and so its table, goes away.
TEST(UiMessages, AHandlerOutlivesItsTableForTheCall) {
  ClosingFlag closing;
  auto table = std::make_unique<MessageHandlerTable>(closing);
  const std::string kept = "still here";
  table->Set(0xC200, [&, kept](platform::WPARAM, platform::LPARAM) -> platform::LRESULT {
    // Destroys the table while its Dispatch is still running. Dispatch has to keep the handler
    // alive by itself and touch no member afterwards; otherwise kept would be gone before its
    // size, 10, is read.
    table.reset();
    return static_cast<platform::LRESULT>(kept.size());  // the handler's own state is still whole
  });
  MessageHandlerTable* raw = table.get();
  EXPECT_EQ(raw->Dispatch(0xC200, 0, 0), 10);
  EXPECT_EQ(table, nullptr);
}

// Equal numbers match, except that 0 matches nothing, not even another 0.
TEST(UiMessages, TheFriendsPageKeepsOnlyItsOwnAnswers) {
  EXPECT_TRUE(IsFriendsPageAnswer(7, 7));
  EXPECT_FALSE(IsFriendsPageAnswer(8, 7));
  EXPECT_FALSE(IsFriendsPageAnswer(0, 0));
}

}  // namespace
