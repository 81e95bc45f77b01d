// The registry of request ids: answers reach the live page that asked and no other; a page that
// closed before its answer came gets nothing and nothing of it is touched (the suite runs under
// AddressSanitizer, which fails a use after free); a page may close while it handles an answer;
// a ticket may outlive the registry; the broadcast library's answer sent straight to the id.

#include "ui/link/answer_registry.h"

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_messages.h"

namespace {

class Page : public AnswerReceiver {
 public:
  Page(AnswerRegistry& answers, std::vector<std::string>& log, std::string name,
       unsigned subscriptions = AnswerRegistry::kOwnAnswers)
      : log_(log), name_(std::move(name)), ticket(answers.Register(*this, subscriptions)) {}
  void OnDirList(std::string answer) override { Log("dir " + answer); }
  void OnUserInfo(const std::vector<UserInfoItem>& users) override { Log("users " + std::to_string(users.size())); }
  void OnFileMd5(const std::string& answer) override { Log("md5 " + answer); }
  void OnPeerVersion(const BrocastPeerInfo& peer) override { Log("version " + peer.version); }
  void OnServiceStatus(const std::vector<UploadItem>& items, int kind) override {
    Log("status " + std::to_string(kind) + " " + std::to_string(items.size()));
    // A copy runs: the page may be gone when it returns.
    if (onStatus) {
      const std::function<void()> call = onStatus;
      call();
    }
  }
  std::function<void()> onStatus;

 private:
  void Log(const std::string& what) { log_.push_back(name_ + ": " + what); }
  std::vector<std::string>& log_;
  const std::string name_;

 public:
  AnswerRegistry::Ticket ticket;
};

class AnswerRegistryTest : public ::testing::Test {
 protected:
  // The windows are receivers of this thread, as the program's are of its UI thread.
  AnswerRegistry::MakeWindow Windows() {
    return [](platform::MessageHandler handler) { return platform::CreateMessageReceiver(std::move(handler)); };
  }
  UiMessageTable messages_;
  AnswerRegistry answers_{messages_, Windows()};
  std::vector<std::string> log_;
};

TEST_F(AnswerRegistryTest, EachAnswerReachesThePageOfItsIdAlone) {
  Page folder(answers_, log_, "folder");
  Page chat(answers_, log_, "chat");
  ASSERT_TRUE(folder.ticket);
  EXPECT_NE(folder.ticket.Id(), chat.ticket.Id());
  EXPECT_TRUE(platform::IsMessageReceiver(folder.ticket.Id()));
  EXPECT_TRUE(answers_.DeliverDirList(folder.ticket.Id(), "a"));
  EXPECT_TRUE(answers_.DeliverUserInfo(chat.ticket.Id(), std::vector<UserInfoItem>(2)));
  EXPECT_TRUE(answers_.DeliverFileMd5(folder.ticket.Id(), "b"));
  BrocastPeerInfo peer;
  peer.version = "2009.3.26";
  EXPECT_TRUE(answers_.DeliverPeerVersion(chat.ticket.Id(), peer));
  EXPECT_FALSE(answers_.DeliverDirList(0, "x"));
  EXPECT_FALSE(answers_.DeliverDirList(chat.ticket.Id() + 1000, "x"));
  EXPECT_EQ(log_,
            (std::vector<std::string>{"folder: dir a", "chat: users 2", "folder: md5 b", "chat: version 2009.3.26"}));
  EXPECT_EQ(answers_.Count(), 2u);
}

// A window closed before its answer came: the answer is dropped, and the page's memory, gone
// with it, is never touched.
TEST_F(AnswerRegistryTest, AnAnswerForAClosedPageIsDropped) {
  auto page = std::make_unique<Page>(answers_, log_, "closed", AnswerRegistry::kServiceStatus);
  const uint32_t id = page->ticket.Id();
  page.reset();
  EXPECT_FALSE(answers_.IsLive(id));
  EXPECT_FALSE(answers_.DeliverDirList(id, "late"));
  EXPECT_FALSE(answers_.DeliverUserInfo(id, {}));
  EXPECT_FALSE(answers_.DeliverFileMd5(id, "late"));
  answers_.DeliverServiceStatus({}, 0);
  // The broadcast library sends to the id itself: the handle is refused.
  EXPECT_FALSE(platform::IsMessageReceiver(id));
  const std::string text = "<PEERMSGTYPE>MYVERSION</PEERMSGTYPE>";
  EXPECT_EQ(
      platform::SendMessageA(id, messages_[UiMessage::OnOtherUserMsg], 0, reinterpret_cast<platform::LPARAM>(&text)),
      0);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(answers_.Count(), 0u);
}

// Pages that close while they handle a status answer, their own and another's: the others that
// registered still get it, the closed ones not.
TEST_F(AnswerRegistryTest, PagesMayCloseWhileTheyHandleAnAnswer) {
  auto first = std::make_unique<Page>(answers_, log_, "first", AnswerRegistry::kServiceStatus);
  auto second = std::make_unique<Page>(answers_, log_, "second", AnswerRegistry::kServiceStatus);
  auto third = std::make_unique<Page>(answers_, log_, "third", AnswerRegistry::kServiceStatus);
  Page quiet(answers_, log_, "quiet");
  // Ids grow, so the registry calls them in the order they were made.
  first->onStatus = [&] {
    first.reset();
    second.reset();
  };
  answers_.DeliverServiceStatus(std::vector<UploadItem>(3), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"first: status 1 3", "third: status 1 3"}));
  third->onStatus = [&] { third.reset(); };
  answers_.DeliverServiceStatus({}, 0);
  answers_.DeliverServiceStatus({}, 0);
  EXPECT_EQ(log_.back(), "third: status 0 0");
  EXPECT_EQ(log_.size(), 3u);
  EXPECT_EQ(answers_.Count(), 1u);
}

// The broadcast library answers on its own thread, sending to the id; the answer runs on the
// page's thread while the sender waits.
TEST_F(AnswerRegistryTest, APeersVersionSentToTheIdReachesItsPage) {
  Page page(answers_, log_, "info");
  const std::string text =
      "<PEERMSGTYPE>MYVERSION</PEERMSGTYPE><UID>5</UID><VERSION>2009.3.26</VERSION><IP>1.2.3.4</IP>";
  const platform::UINT message = messages_[UiMessage::OnOtherUserMsg];
  const uint32_t id = page.ticket.Id();
  auto sent = std::async(std::launch::async, [&] {
    return platform::SendMessageA(id, message, 0, reinterpret_cast<platform::LPARAM>(&text));
  });
  while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) platform::PumpMessages(10);
  EXPECT_EQ(log_, std::vector<std::string>{"info: version 2009.3.26"});
  // Other messages to the id are not answers of the registry's.
  platform::SendMessageA(id, messages_[UiMessage::OnShowDirList], 0, reinterpret_cast<platform::LPARAM>(&text));
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(AnswerRegistryTest, TicketsMoveAndMayOutliveTheRegistry) {
  AnswerRegistry::Ticket kept;
  std::vector<std::string> log;
  uint32_t id = 0;
  {
    UiMessageTable messages;
    AnswerRegistry answers(messages, Windows());
    Page page(answers, log, "p");
    kept = std::move(page.ticket);
    EXPECT_FALSE(page.ticket);
    id = kept.Id();
    EXPECT_TRUE(answers.DeliverDirList(id, "x"));
    // Moving over a live ticket ends the registration it held.
    AnswerRegistry::Ticket other = answers.Register(page);
    const uint32_t otherId = other.Id();
    other = AnswerRegistry::Ticket();
    EXPECT_FALSE(answers.IsLive(otherId));
    EXPECT_FALSE(platform::IsMessageReceiver(otherId));
    kept.Reset();
    kept = answers.Register(page);
    id = kept.Id();
  }
  // The registry is gone; the ticket still gives its window up.
  EXPECT_TRUE(platform::IsMessageReceiver(id));
  kept.Reset();
  EXPECT_FALSE(platform::IsMessageReceiver(id));
  EXPECT_EQ(log, std::vector<std::string>{"p: dir x"});
  // Without a way to make windows there is no registration.
  UiMessageTable messages;
  AnswerRegistry none(messages, [](platform::MessageHandler) { return platform::HWND{0}; });
  Page page(none, log, "none");
  EXPECT_FALSE(page.ticket);
  EXPECT_FALSE(none.DeliverDirList(0, "x"));
}

}  // namespace
