// Registered messages sent from other threads reach the program's windows on the UI thread (a
// wxBase event loop, no display): each sender waits until its handler has run, a handler's
// modal loop keeps its sender waiting while later messages are handled, shutdown releases
// blocked senders, handles of no live window get 0, and two libraries get one number per name.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include "platform/window_messages.h"
#include "tests/support/shared_library.h"
#include "tests/support/wait_until.h"
#include "ui/core/closing_flag.h"
#include "ui/link/message_payloads.h"
#include "ui/link/ui_message_table.h"
#include "ui/skin/message_window.h"
#include "ui/skin/ui_thread_delivery.h"

namespace {

using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

// The process's wxBase application; the tests run its event loops (console loops: the GUI loop
// needs a display) on the main thread.
class ConsoleApp : public ::testing::Environment {
 public:
  void SetUp() override {
    wxApp::SetInstance(new wxAppConsole);
    static char name[] = "vorn_ui_delivery_tests";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(wxEntryStart(argc, argv));
  }
  void TearDown() override { wxEntryCleanup(); }
};
::testing::Environment* const kConsoleApp = ::testing::AddGlobalTestEnvironment(new ConsoleApp);

// wxTheApp would be read as a GUI application here.
wxAppConsole& App() { return *wxAppConsole::GetInstance(); }

using ProbeRegisterFn = platform::UINT(const char*);
using ProbeSendFn = LRESULT(HWND, const char*, uint32_t, std::string);

// One of the two built probe libraries.
struct Probe {
  explicit Probe(const char* path)
      : library(path),
        registerName(library.Get<ProbeRegisterFn>("ProbeRegister")),
        send(library.Get<ProbeSendFn>("ProbeSend")) {}
  testsupport::SharedLibrary library;
  ProbeRegisterFn* registerName;
  ProbeSendFn* send;
};

// A program window reduced to its message part.
class TestWindow : public MessageWindow {
 public:
  using MessageWindow::MessageWindow;
  using MessageWindow::OnMessage;
};

// Ends the process when a test hangs (a sender that is never released), so the suite fails
// instead of waiting for ever.
class Watchdog {
 public:
  Watchdog()
      : thread_([this] {
          std::unique_lock<std::mutex> hold(lock_);
          if (!changed_.wait_for(hold, std::chrono::seconds(60), [this] { return done_; })) {
            std::fprintf(stderr, "the test hung\n");
            std::abort();
          }
        }) {}
  ~Watchdog() {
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

class UiDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(probeA_.send && probeB_.send) << VORN_PROBE_A << " " << VORN_PROBE_B; }
  // Quits loop from any thread once the event loop gets to it.
  static void QuitSoon(wxConsoleEventLoop& loop) {
    App().CallAfter([&loop] { loop.ScheduleExit(); });
  }

  Watchdog watchdog_;
  Probe probeA_{VORN_PROBE_A};
  Probe probeB_{VORN_PROBE_B};
  const UiMessageTable messages_;
  ClosingFlag closing_;
};

TEST_F(UiDeliveryTest, ThreeSendersEachWaitForTheirHandlerOnTheUiThread) {
  UiThreadDelivery delivery(App());
  TestWindow window(delivery, closing_);
  ASSERT_NE(window.GetMessageHandle(), 0u);
  constexpr int kSenders = 3;
  constexpr int kSends = 200;
  std::atomic<int> handled[kSenders] = {};
  std::vector<std::string> kept;  // the handlers' copies, on the UI thread only
  window.OnMessage(messages_[UiMessage::GetDownloadState], [&](WPARAM wParam, LPARAM lParam) -> LRESULT {
    EXPECT_TRUE(delivery.IsUiThread());
    const std::string& text = ReplyTextOf(lParam);  // the sender's, valid during the call
    kept.push_back(text);
    ++handled[SidOf(wParam) - 1];
    return static_cast<LRESULT>(text.size());
  });

  wxConsoleEventLoop loop;
  std::atomic<int> running{kSenders};
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      const Probe& probe = s == 1 ? probeB_ : probeA_;
      for (int i = 0; i < kSends; ++i) {
        const std::string payload =
            "sender " + std::to_string(s) + " message " + std::to_string(i) + std::string(i % 7 * 100, '.');
        EXPECT_EQ(probe.send(window.GetMessageHandle(), "GetDownloadState", s + 1, payload),
                  static_cast<LRESULT>(payload.size()));
        EXPECT_EQ(handled[s].load(), i + 1) << "the send returned before its handler ran";
      }
      if (--running == 0) QuitSoon(loop);
    });
  }
  loop.Run();
  for (std::thread& sender : senders) sender.join();
  ASSERT_EQ(kept.size(), size_t{kSenders * kSends});
  std::vector<int> next(kSenders, 0);
  for (const std::string& text : kept) {
    const int s = text[7] - '0';
    ASSERT_EQ(text.substr(0, text.find('.')), "sender " + std::to_string(s) + " message " + std::to_string(next[s]))
        << "each sender's messages arrive whole and in order";
    ++next[s];
  }
}

// A handler opens a modal box (a nested event loop): its sender keeps waiting, while another
// thread's message is handled inside the box; closing the box releases the first sender.
TEST_F(UiDeliveryTest, AModalHandlerKeepsItsSenderWaitingWhileTheUiGoesOn) {
  UiThreadDelivery delivery(App());
  TestWindow window(delivery, closing_);
  const HWND handle = window.GetMessageHandle();
  std::promise<void> boxOpen;
  std::atomic<bool> firstReturned{false};
  wxConsoleEventLoop* box = nullptr;
  bool handledInsideBox = false;
  window.OnMessage(messages_[UiMessage::Login], [&](WPARAM, LPARAM lParam) -> LRESULT {
    const std::string copy = ReplyTextOf(lParam);
    wxConsoleEventLoop modal;
    box = &modal;
    boxOpen.set_value();
    modal.Run();
    box = nullptr;
    EXPECT_EQ(ReplyTextOf(lParam), copy) << "the payload stays valid until the handler returns";
    return 7;
  });
  window.OnMessage(messages_[UiMessage::SockError], [&](WPARAM, LPARAM) -> LRESULT {
    EXPECT_NE(box, nullptr) << "handled inside the box";
    EXPECT_FALSE(firstReturned.load()) << "the first sender waits while the box is open";
    handledInsideBox = box != nullptr;
    if (box) box->ScheduleExit();  // the user closes the box
    return 1;
  });

  wxConsoleEventLoop loop;
  std::thread first([&] {
    EXPECT_EQ(probeA_.send(handle, "Login", 0, "<Err>x</Err>"), 7);
    firstReturned = true;
    QuitSoon(loop);
  });
  std::thread second([&] {
    boxOpen.get_future().wait();
    EXPECT_EQ(probeB_.send(handle, "SockError", 0, ""), 1);
  });
  loop.Run();
  first.join();
  second.join();
  EXPECT_TRUE(handledInsideBox);
  EXPECT_TRUE(firstReturned.load());
}

// The UI thread stops running its loop (the program ends): shutting the delivery down releases
// a sender that waits, and later sends to any handle are answered at once.
TEST_F(UiDeliveryTest, ShutdownReleasesBlockedSenders) {
  auto delivery = std::make_unique<UiThreadDelivery>(App());
  TestWindow window(*delivery, closing_);
  const HWND handle = window.GetMessageHandle();
  bool handlerRan = false;
  window.OnMessage(messages_[UiMessage::GetSelfStatus], [&](WPARAM, LPARAM) -> LRESULT {
    handlerRan = true;
    return 1;
  });
  App().ProcessPendingEvents();  // the delivery's first pump, with nothing to do
  auto blocked = std::async(std::launch::async, [&] { return probeA_.send(handle, "GetSelfStatus", 0, "x"); });
  // The sender's message is queued once its wake-up reached the event loop.
  ASSERT_TRUE(testsupport::WaitUntil([] { return App().HasPendingEvents(); }));
  EXPECT_EQ(blocked.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

  delivery->Shutdown();
  EXPECT_EQ(blocked.get(), 0);
  EXPECT_FALSE(platform::IsMessageReceiver(handle));
  EXPECT_EQ(std::async(std::launch::async, [&] { return probeB_.send(handle, "GetSelfStatus", 0, "x"); }).get(), 0);
  EXPECT_EQ(TestWindow(*delivery, closing_).GetMessageHandle(), 0u) << "no window handle after shutdown";
  delivery.reset();
  App().ProcessPendingEvents();  // the wake-up still queued in the loop finds the delivery gone
  EXPECT_FALSE(handlerRan);
}

// A handle that names no live window (never issued, or of a window that is gone) is answered
// with 0 at once; while the program closes, a live window's handlers answer 0 and do nothing.
TEST_F(UiDeliveryTest, NoLiveWindowOrClosingGivesZero) {
  UiThreadDelivery delivery(App());
  HWND gone = 0;
  {
    TestWindow window(delivery, closing_);
    gone = window.GetMessageHandle();
  }
  for (const HWND handle : {gone, gone + 1000, HWND{0}}) {
    EXPECT_EQ(std::async(std::launch::async, [&] { return probeA_.send(handle, "ListDir", 5, "x"); }).get(), 0)
        << handle;
  }

  TestWindow window(delivery, closing_);
  int calls = 0;
  window.OnMessage(messages_[UiMessage::TaskOver], [&](WPARAM, LPARAM) -> LRESULT { return ++calls; });
  wxConsoleEventLoop loop;
  std::vector<LRESULT> results;
  std::thread sender([&] {
    results.push_back(probeA_.send(window.GetMessageHandle(), "TaskOver", 0, "a"));
    closing_.Set();  // the close path starts
    results.push_back(probeB_.send(window.GetMessageHandle(), "TaskOver", 0, "b"));
    QuitSoon(loop);
  });
  loop.Run();
  sender.join();
  EXPECT_EQ(results, (std::vector<LRESULT>{1, 0}));
  EXPECT_EQ(calls, 1);
}

TEST_F(UiDeliveryTest, TwoLibrariesGetTheProgramsNumberForEachName) {
  // A name that a library registers first.
  const platform::UINT fromA = probeA_.registerName("VornProbeOnly");
  EXPECT_NE(fromA, 0u);
  EXPECT_EQ(probeB_.registerName("VornProbeOnly"), fromA);
  EXPECT_EQ(platform::RegisterWindowMessageA("VornProbeOnly"), fromA);
  // Every name of the program's table.
  for (size_t i = 0; i < kUiMessageCount; ++i) {
    const auto message = static_cast<UiMessage>(i);
    const char* name = GetUiMessageInfo(message).name;
    EXPECT_EQ(probeA_.registerName(name), messages_[message]) << name;
    EXPECT_EQ(probeB_.registerName(name), messages_[message]) << name;
  }
}

}  // namespace
