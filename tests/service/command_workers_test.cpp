// The threads of a command link over a socket pair: the thread that reads a command runs it, so
// an answer needs no hand-over; a command that outlives the hand-over time leaves the reading to
// another thread; when every thread is busy, commands wait for the first free one while quick
// ones are still answered by the reader.

#include "service/command/command_workers.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/net/unique_fd.h"
#include "common/tagged_text.h"
#include "service/command/command_frames.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace {

using namespace svcxml;

// Each answer with the thread that sent it, in the order they came.
class RecordingReply final : public CommandReply {
 public:
  struct Answer {
    std::string text;
    std::thread::id thread;
  };
  void Send(const std::string& answer) override {
    std::lock_guard<std::mutex> guard(lock_);
    answers_.push_back({answer, std::this_thread::get_id()});
  }
  std::vector<Answer> Answers() {
    std::lock_guard<std::mutex> guard(lock_);
    return answers_;
  }
  size_t Count() { return Answers().size(); }

 private:
  std::mutex lock_;
  std::vector<Answer> answers_;
};

class CommandWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    link.Reset(pair[0]);
    client.Reset(pair[1]);
    // Each command answers with its number, from the thread that runs it.
    table.Register("ECHO", [](const std::string& command, CommandReply& reply) {
      reply.Send("<Cmd>ECHOED</Cmd>\n<N>" + XmlGetValue(command, "N") + "</N>\n");
    });
    table.RegisterQuick("QUICK", [](const std::string&, CommandReply& reply) { reply.Send("<Cmd>QUICKLY</Cmd>\n"); });
    // Holds its thread until the test lets every held command go.
    table.Register("HOLD", [this](const std::string& command, CommandReply& reply) {
      std::unique_lock<std::mutex> guard(holdLock);
      ++held;
      holdChanged.notify_all();
      holdChanged.wait(guard, [this] { return released; });
      reply.Send("<Cmd>HELD</Cmd>\n<N>" + XmlGetValue(command, "N") + "</N>\n");
    });
  }
  void TearDown() override {
    Release();
    ::shutdown(link.Get(), SHUT_RDWR);
    if (workers) workers->Stop();
  }

  void Start(int handOverMs) {
    workers = std::make_unique<CommandWorkers>(
        table, reply,
        [this](char* buffer, size_t size) -> size_t {
          pollfd p{link.Get(), POLLIN, 0};
          if (::poll(&p, 1, -1) <= 0) return 0;
          const ssize_t n = ::recv(link.Get(), buffer, size, 0);
          return n > 0 ? static_cast<size_t>(n) : 0;
        },
        [this] { ended = true; },
        [this](bool hold) {
          std::lock_guard<std::mutex> guard(holdsLock);
          holds.push_back({hold, reply.Count()});
        },
        handOverMs);
    workers->Start();
  }
  bool SendCommand(const std::string& text) {
    const std::string frame = FrameText(text);
    return ::send(client.Get(), frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
  }
  bool WaitHeld(int count) {
    std::unique_lock<std::mutex> guard(holdLock);
    return holdChanged.wait_for(guard, std::chrono::milliseconds(testsupport::kWaitBoundMs),
                                [&] { return held >= count; });
  }
  void Release() {
    {
      std::lock_guard<std::mutex> guard(holdLock);
      released = true;
    }
    holdChanged.notify_all();
  }

  net::UniqueFd link;
  net::UniqueFd client;
  CommandTable table;
  RecordingReply reply;
  std::unique_ptr<CommandWorkers> workers;
  std::atomic<bool> ended{false};
  // Each holding of answers told, with the number of answers made by then.
  struct Hold {
    bool hold;
    size_t answers;
    bool operator==(const Hold& other) const { return hold == other.hold && answers == other.answers; }
  };
  std::mutex holdsLock;
  std::vector<Hold> holds;

  std::mutex holdLock;
  std::condition_variable holdChanged;
  int held = 0;
  bool released = false;
};

TEST_F(CommandWorkersTest, TheThreadThatReadsACommandAnswersIt) {
  // No command here outlives the hand-over time.
  Start(600000);
  for (int n = 1; n <= 20; ++n) {
    ASSERT_TRUE(SendCommand("<Cmd>ECHO</Cmd>\n<N>" + std::to_string(n) + "</N>\n"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return reply.Count() == static_cast<size_t>(n); }));
  }
  const auto answers = reply.Answers();
  std::set<std::thread::id> threads;
  for (size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(XmlGetValue(answers[i].text, "N"), std::to_string(i + 1));
    threads.insert(answers[i].thread);
  }
  EXPECT_EQ(threads.size(), 1u) << "every command ran on the one thread that read it";
}

// Commands that come in one read are answered together: their answers are held from the first
// command with another behind it until the last of them ran (quick or not); a command alone is
// never held.
TEST_F(CommandWorkersTest, TheAnswersOfCommandsReadTogetherAreHeldUntilTheLastOfThemRan) {
  struct Case {
    const char* name;
    std::vector<std::string> commands;
    std::vector<Hold> holds;  // answers counted from the case's start
  };
  const std::string quick = "<Cmd>QUICK</Cmd>\n";
  const std::string echo = "<Cmd>ECHO</Cmd>\n<N>1</N>\n";
  const Case cases[] = {
      {"three quick commands", {quick, quick, quick}, {{true, 0}, {false, 3}}},
      {"one command alone", {quick}, {}},
      {"a command run under the timer between quick ones", {quick, echo, quick}, {{true, 0}, {false, 3}}},
      {"commands run under the timer", {echo, echo}, {{true, 0}, {false, 2}}},
  };
  Start(600000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t answersBefore = reply.Count();
    {
      std::lock_guard<std::mutex> guard(holdsLock);
      holds.clear();
    }
    std::string together;
    for (const std::string& command : c.commands) together += FrameText(command);
    ASSERT_EQ(::send(client.Get(), together.data(), together.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(together.size()));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return reply.Count() == answersBefore + c.commands.size(); }));
    // The reader lets the answers go before it waits for the link again.
    ASSERT_TRUE(testsupport::WaitUntilIdle());
    std::lock_guard<std::mutex> guard(holdsLock);
    std::vector<Hold> seen;
    for (const Hold& hold : holds) seen.push_back({hold.hold, hold.answers - answersBefore});
    EXPECT_EQ(seen.size(), c.holds.size());
    EXPECT_TRUE(seen == c.holds);
  }
}

// A command that outlives the hand-over time holds back the answers read with it no longer: the
// thread that reads on lets them go before it waits for the link.
TEST_F(CommandWorkersTest, HeldAnswersGoOutWhileASlowCommandReadWithThemStillRuns) {
  Start(1);
  const std::string together = FrameText("<Cmd>QUICK</Cmd>\n") + FrameText("<Cmd>HOLD</Cmd>\n<N>1</N>\n");
  ASSERT_EQ(::send(client.Get(), together.data(), together.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(together.size()));
  ASSERT_TRUE(WaitHeld(1));
  ASSERT_TRUE(testsupport::WaitUntil([&] {
    std::lock_guard<std::mutex> guard(holdsLock);
    return holds.size() == 2;
  }));
  {
    std::lock_guard<std::mutex> guard(holdsLock);
    EXPECT_TRUE(holds == (std::vector<Hold>{{true, 0}, {false, 1}}));
  }
  Release();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return reply.Count() == 2; }));
}

TEST_F(CommandWorkersTest, ACommandThatOutlivesTheHandOverTimeLeavesTheReadingToAnotherThread) {
  Start(1);
  ASSERT_TRUE(SendCommand("<Cmd>HOLD</Cmd>\n<N>1</N>\n"));
  ASSERT_TRUE(WaitHeld(1));
  ASSERT_TRUE(SendCommand("<Cmd>ECHO</Cmd>\n<N>2</N>\n"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return reply.Count() == 1; }));
  EXPECT_EQ(XmlGetValue(reply.Answers()[0].text, "N"), "2") << "answered while the first still runs";
  Release();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return reply.Count() == 2; }));
  EXPECT_EQ(XmlGetValue(reply.Answers()[1].text, "N"), "1");
  EXPECT_NE(reply.Answers()[0].thread, reply.Answers()[1].thread);
}

TEST_F(CommandWorkersTest, WithEveryWorkerBusyCommandsWaitForTheFirstFreeOneAndQuickOnesAreStillAnswered) {
  Start(1);
  for (size_t n = 1; n <= CommandWorkers::kWorkers; ++n) {
    ASSERT_TRUE(SendCommand("<Cmd>HOLD</Cmd>\n<N>" + std::to_string(n) + "</N>\n"));
    ASSERT_TRUE(WaitHeld(static_cast<int>(n)));
  }
  // One more than may run at once: it waits, and the reading goes on.
  ASSERT_TRUE(SendCommand("<Cmd>ECHO</Cmd>\n<N>6</N>\n"));
  ASSERT_TRUE(SendCommand("<Cmd>QUICK</Cmd>\n"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return reply.Count() == 1; }));
  EXPECT_EQ(XmlGetValue(reply.Answers()[0].text, "Cmd"), "QUICKLY");
  {
    std::lock_guard<std::mutex> guard(holdLock);
    EXPECT_EQ(held, static_cast<int>(CommandWorkers::kWorkers));
  }
  Release();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return reply.Count() == CommandWorkers::kWorkers + 2; }));
  std::set<std::string> numbers;
  for (const auto& answer : reply.Answers()) numbers.insert(XmlGetValue(answer.text, "N"));
  EXPECT_EQ(numbers, (std::set<std::string>{"", "1", "2", "3", "4", "5", "6"}));
}

TEST_F(CommandWorkersTest, TheEndOfTheLinkIsToldOnceAndStopEndsEveryThread) {
  Start(1);
  ASSERT_TRUE(SendCommand("<Cmd>HOLD</Cmd>\n<N>1</N>\n"));
  ASSERT_TRUE(WaitHeld(1));
  // A frame of length 0 is no frame: the link ends there.
  ASSERT_EQ(::send(client.Get(), "\0\0\0\0", 4, MSG_NOSIGNAL), 4);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return ended.load(); }));
  Release();
  workers->Stop();
  ASSERT_EQ(reply.Count(), 1u) << "the command that ran finished";
}

}  // namespace
