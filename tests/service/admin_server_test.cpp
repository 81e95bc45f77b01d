// The pending list of texts for an absent user interface: bounded by count and bytes, oldest
// dropped first with one line counting the drops, and secrets that leave once handed over or
// after a short time.

#include "service/command/admin_server.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/log_capture.h"

namespace {

TEST(AdminServer, CommandsCanWaitUntilTheManagersExist) {
  AdminServer admin;
  ASSERT_FALSE(admin.ManagersCreated());
  EXPECT_FALSE(admin.WaitManagersCreated(10)) << "before start-up has made them, a wait times out";
  std::thread startup([&] { admin.MarkManagersCreated(); });
  EXPECT_TRUE(admin.WaitManagersCreated(60000));
  startup.join();
  EXPECT_TRUE(admin.ManagersCreated());
}

std::string Chat(int n, size_t size) {
  std::string text = "<Cmd>MSG</Cmd>\n<MSG>" + std::to_string(n) + "</MSG>\n";
  text.resize(size, 'c');
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(AdminServerPending, ListIsBoundedByCountAndBytesOldestFirst) {
  struct Case {
    const char* name;
    int texts;
    size_t size;
    int kept;
  };
  const Case cases[] = {
      {"10,000 chats of 1 KiB: the count bounds", 10000, 1024, static_cast<int>(AdminServer::kMaxPendingTexts)},
      {"100 texts of 64 KiB: the bytes bound", 100, 65536, static_cast<int>(AdminServer::kMaxPendingBytes / 65536)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdminServer admin;
    testsupport::StartLogCapture();
    for (int n = 0; n < c.texts; ++n) EXPECT_FALSE(admin.SendToUI(Chat(n, c.size)));
    const std::vector<std::string> pending = admin.PendingTexts();
    EXPECT_EQ(testsupport::TakeLogCapture(), "") << "no line per dropped text";
    ASSERT_EQ(pending.size(), static_cast<size_t>(c.kept));
    EXPECT_EQ(pending.front(), Chat(c.texts - c.kept, c.size)) << "the oldest went first";
    EXPECT_EQ(pending.back(), Chat(c.texts - 1, c.size));

    testsupport::StartLogCapture();
    EXPECT_EQ(admin.TakePendingTexts(), pending);
    EXPECT_TRUE(admin.TakePendingTexts().empty());
    const std::string console = testsupport::TakeLogCapture();
    EXPECT_EQ(Count(console, "\n"), 1u) << console;
    EXPECT_NE(console.find(std::to_string(c.texts - c.kept) + " texts"), std::string::npos) << console;
  }
}

TEST(AdminServerPending, SecretLeavesOnceHandedOverOrAfterAShortTime) {
  platform::GetClock().SetScale(0);
  AdminServer admin;
  admin.SendToUI("<Cmd>GETPASSWORD</Cmd>\n<Pwd>secret</Pwd>\n", UiKeeping::MemoryOnly);
  admin.SendToUI("<Cmd>LOGIN</Cmd>\n");
  EXPECT_EQ(admin.PendingTexts().size(), 2u);
  EXPECT_EQ(admin.StorablePendingTexts(), std::vector<std::string>{"<Cmd>LOGIN</Cmd>\n"});
  platform::GetClock().Step(AdminServer::kMemoryOnlyKeepMs - 1);
  EXPECT_EQ(admin.PendingTexts().size(), 2u);
  platform::GetClock().Step(1);
  EXPECT_EQ(admin.PendingTexts(), std::vector<std::string>{"<Cmd>LOGIN</Cmd>\n"});

  admin.SendToUI("<Cmd>GETPASSWORD</Cmd>\n<Pwd>again</Pwd>\n", UiKeeping::MemoryOnly);
  EXPECT_EQ(admin.TakePendingTexts().size(), 2u);
  EXPECT_TRUE(admin.PendingTexts().empty()) << "handed over: gone";
  platform::GetClock().Reset();
}

}  // namespace
