// The main window's queued receiver on a wxBase event loop (no display): a sender on another
// thread (a library, as the bridge's reader sends) never waits for the UI thread, even while a
// handler holds it in a loop of its own; what it sent is copied (its buffers die with the call),
// handled on the UI thread in order, the state answers merged into one that holds each task's
// newest state; a window that goes gets nothing of what waited for it.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include "platform/window_messages.h"
#include "tests/support/shared_library.h"
#include "tests/support/wait_until.h"
#include "ui/core/closing_flag.h"
#include "ui/core/reply_parsers.h"
#include "ui/link/message_copies.h"
#include "ui/link/message_payloads.h"
#include "ui/link/ui_message_table.h"
#include "ui/skin/message_window.h"
#include "ui/skin/ui_thread_delivery.h"

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

wxAppConsole& App() { return *wxAppConsole::GetInstance(); }

using ProbeSendFn = LRESULT(HWND, const char*, uint32_t, std::string);

class QueuedWindow : public MessageWindow {
 public:
  QueuedWindow(UiThreadDelivery& delivery, const ClosingFlag& closing, const UiMessageTable& messages)
      : MessageWindow(delivery, closing, FrameMessageCopier(messages), MergeFrameMessages) {}
  using MessageWindow::OnMessage;
};

std::string TaskStates(const std::vector<std::pair<std::string, int>>& tasks) {
  std::string states;
  for (const auto& [path, size] : tasks) {
    states += "<ONESTATE><DOWNLOADEDSIZE>" + std::to_string(size) + "</DOWNLOADEDSIZE>\n<LOCALPATH>" + path +
              "</LOCALPATH>\n</ONESTATE>\n";
  }
  return "<Cmd>DOWNLOADSTATE</Cmd>\n<DSTATES>" + states + "</DSTATES>\n";
}

// After the tests' bound, unless stopped first, runs expire on the UI thread: a test that would
// hang fails instead.
class Bound {
 public:
  explicit Bound(std::function<void()> expire)
      : thread_([this, expire = std::move(expire)] {
          std::unique_lock<std::mutex> hold(lock_);
          if (!changed_.wait_for(hold, std::chrono::milliseconds(testsupport::kWaitBoundMs), [this] { return done_; }))
            App().CallAfter(expire);
        }) {}
  ~Bound() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool done_ = false;
  std::thread thread_;
};

class QueuedDeliveryTest : public ::testing::Test {
 protected:
  testsupport::SharedLibrary probe_{VORN_PROBE_A};
  ProbeSendFn* send_ = probe_.Get<ProbeSendFn>("ProbeSend");
  const UiMessageTable messages_;
  ClosingFlag closing_;
};

TEST_F(QueuedDeliveryTest, ASenderNeverWaitsForTheUiThreadAndStatesArriveMerged) {
  ASSERT_NE(send_, nullptr);
  UiThreadDelivery delivery(App());
  QueuedWindow window(delivery, closing_, messages_);
  const HWND handle = window.GetMessageHandle();
  ASSERT_NE(handle, 0u);
  constexpr size_t kChats = 1000;
  wxConsoleEventLoop loop;
  wxConsoleEventLoop busy;
  bool busyRunning = false;
  bool senderDone = false;  // told on the UI thread
  bool sentWhileBusy = false;
  std::atomic<bool> finished{false};
  std::vector<std::string> chats;
  std::vector<std::vector<DownloadStateItem>> states;
  window.OnMessage(messages_[UiMessage::Chat], [&](WPARAM, LPARAM lParam) -> LRESULT {
    EXPECT_TRUE(delivery.IsUiThread());
    chats.push_back(ReplyTextOf(lParam));
    // The first chat's handler keeps the UI thread in a loop of its own until the sender is done.
    if (chats.size() == 1 && !senderDone) {
      busyRunning = true;
      busy.Run();
      busyRunning = false;
      sentWhileBusy = senderDone;
    }
    if (chats.size() == kChats) loop.ScheduleExit();
    return 0;
  });
  window.OnMessage(messages_[UiMessage::GetDownloadState], [&](WPARAM, LPARAM lParam) -> LRESULT {
    states.push_back(ParseDownloadStates(ReplyTextOf(lParam)));
    return 0;
  });

  std::thread sender([&] {
    EXPECT_EQ(send_(handle, "Chat", 0, "<Cmd>MSG</Cmd>\n<MSG>chat 0</MSG>\n"), 0);
    EXPECT_EQ(send_(handle, "GetDownloadState", 0, TaskStates({{"/d/b", 7}, {"/d/a", 0}})), 0);
    for (size_t i = 1; i < kChats; ++i) {
      send_(handle, "Chat", 0, "<Cmd>MSG</Cmd>\n<MSG>chat " + std::to_string(i) + "</MSG>\n");
      send_(handle, "GetDownloadState", 0, TaskStates({{"/d/a", static_cast<int>(i)}}));
    }
    App().CallAfter([&] {
      senderDone = true;
      if (busyRunning) busy.ScheduleExit();
    });
    finished = true;
  });
  {
    Bound bound([&] {
      if (busyRunning) busy.ScheduleExit();
    });
    loop.Run();
  }
  // A sender that waits for this thread is served until it is done.
  platform::PumpSentMessagesUntil([&] { return finished.load(); });
  sender.join();
  ASSERT_EQ(chats.size(), kChats);
  EXPECT_TRUE(sentWhileBusy) << "the sender waited for the busy UI thread";
  for (size_t i = 0; i < kChats; ++i)
    EXPECT_EQ(chats[i], "<Cmd>MSG</Cmd>\n<MSG>chat " + std::to_string(i) + "</MSG>\n");
  // Every state sent while the UI thread was busy went in as one, each task's newest.
  ASSERT_EQ(states.size(), 1u);
  ASSERT_EQ(states[0].size(), 2u);
  EXPECT_EQ(states[0][0].localPath, "/d/b");
  EXPECT_EQ(states[0][0].downloadedSize, 7u);
  EXPECT_EQ(states[0][1].localPath, "/d/a");
  EXPECT_EQ(states[0][1].downloadedSize, static_cast<uint32_t>(kChats - 1));
}

TEST_F(QueuedDeliveryTest, AWindowThatGoesGetsNothingThatWaitedForIt) {
  ASSERT_NE(send_, nullptr);
  UiThreadDelivery delivery(App());
  auto window = std::make_unique<QueuedWindow>(delivery, closing_, messages_);
  const HWND handle = window->GetMessageHandle();
  int handled = 0;
  window->OnMessage(messages_[UiMessage::Chat], [&](WPARAM, LPARAM) -> LRESULT { return ++handled; });
  std::thread sender([&] {
    for (int i = 0; i < 50; ++i) send_(handle, "Chat", 0, "<Cmd>MSG</Cmd>\n");
  });
  sender.join();
  window.reset();
  EXPECT_EQ(send_(handle, "Chat", 0, "<Cmd>MSG</Cmd>\n"), 0);
  // The turn already scheduled, which runs before this call, finds nothing.
  wxConsoleEventLoop loop;
  App().CallAfter([&] { loop.ScheduleExit(); });
  loop.Run();
  EXPECT_EQ(handled, 0);
}

}  // namespace
