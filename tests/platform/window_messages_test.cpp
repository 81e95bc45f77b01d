// Registered window messages and receivers: names, sending within and across threads, posting,
// and handles of receivers that are gone.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_messages.h"

#include "platform/window_message_batch.h"
#include "tests/support/thread_state.h"

using namespace platform;

namespace {

// What a receiver saw: message, parameters and the thread it ran on.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  std::thread::id thread;
};

// A receiver on the calling thread that records every message and answers lParam + 1.
class RecordingReceiver {
 public:
  RecordingReceiver()
      : hwnd_(CreateMessageReceiver([this](UINT m, WPARAM w, LPARAM l) -> LRESULT {
          std::lock_guard<std::mutex> guard(lock_);
          seen_.push_back({m, w, l, std::this_thread::get_id()});
          return l + 1;
        })) {}
  ~RecordingReceiver() { DestroyMessageReceiver(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
  }

 private:
  std::mutex lock_;
  std::vector<Seen> seen_;
  HWND hwnd_;
};

// Pumps the calling thread until the future is ready (within the tests' bound).
template <class T>
T PumpUntilReady(std::future<T>& result) {
  testsupport::WaitUntil([&] {
    PumpMessages(10);
    return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
  });
  return result.get();
}

TEST(WindowMessages, OneNumberPerNameInTheRegisteredRange) {
  const UINT login = RegisterWindowMessageA("Login-test");
  EXPECT_GE(login, 0xC000u);
  EXPECT_LE(login, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA("Login-test"), login);
  EXPECT_NE(RegisterWindowMessageA("Logout-test"), login);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
  EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
  // Another thread gets the same number.
  std::thread([&] { EXPECT_EQ(RegisterWindowMessageA("Login-test"), login); }).join();
}

TEST(WindowMessages, SendOnTheOwnThreadCallsAtOnce) {
  RecordingReceiver receiver;
  EXPECT_EQ(SendMessageA(receiver.hwnd(), 0xC100, 7, 41), 42);
  ASSERT_EQ(receiver.seen().size(), 1u);
  EXPECT_EQ(receiver.seen()[0].wParam, 7u);
  EXPECT_EQ(receiver.seen()[0].thread, std::this_thread::get_id());
}

TEST(WindowMessages, SendFromAnotherThreadWaitsForTheOwnersPump) {
  RecordingReceiver receiver;
  std::atomic<bool> returned{false};
  std::atomic<pid_t> sender{0};
  std::promise<void> queued;
  SetThreadWakeup([&] { queued.set_value(); });
  auto result = std::async(std::launch::async, [&] {
    sender = testsupport::CurrentThreadId();
    const LRESULT r = SendMessageA(receiver.hwnd(), 0xC101, 0, 99);
    returned = true;
    return r;
  });
  queued.get_future().wait();
  SetThreadWakeup(nullptr);
  EXPECT_TRUE(testsupport::WaitUntilAsleep(sender));
  EXPECT_FALSE(returned.load()) << "the sender must wait until the owner handles the message";
  EXPECT_TRUE(receiver.seen().empty());
  EXPECT_EQ(PumpUntilReady(result), 100);
  ASSERT_EQ(receiver.seen().size(), 1u);
  EXPECT_EQ(receiver.seen()[0].thread, std::this_thread::get_id()) << "handled on the owner's thread";
}

TEST(WindowMessages, PostedMessagesQueueInOrderAfterSentOnes) {
  RecordingReceiver receiver;
  EXPECT_TRUE(PostMessageA(receiver.hwnd(), 0xC102, 1, 0));
  EXPECT_TRUE(PostMessageA(receiver.hwnd(), 0xC102, 2, 0));
  EXPECT_TRUE(receiver.seen().empty()) << "posting only queues";
  // The wakeup hook tells when the sent message is queued; only then is the queue pumped.
  std::promise<void> queued;
  SetThreadWakeup([&] { queued.set_value(); });
  auto sent = std::async(std::launch::async, [&] { return SendMessageA(receiver.hwnd(), 0xC103, 3, 0); });
  queued.get_future().wait();
  SetThreadWakeup(nullptr);
  EXPECT_EQ(PumpUntilReady(sent), 1);
  std::vector<WPARAM> order;
  for (const Seen& s : receiver.seen()) order.push_back(s.wParam);
  EXPECT_EQ(order, (std::vector<WPARAM>{3, 1, 2}));
}

TEST(WindowMessages, HandlesOfDestroyedReceiversAreRefused) {
  HWND hwnd = 0;
  int calls = 0;
  hwnd = CreateMessageReceiver([&](UINT, WPARAM, LPARAM) -> LRESULT { return ++calls; });
  EXPECT_TRUE(IsMessageReceiver(hwnd));
  EXPECT_TRUE(PostMessageA(hwnd, 0xC104, 0, 0));
  EXPECT_TRUE(DestroyMessageReceiver(hwnd));
  EXPECT_FALSE(DestroyMessageReceiver(hwnd));
  EXPECT_FALSE(IsMessageReceiver(hwnd));
  EXPECT_EQ(SendMessageA(hwnd, 0xC104, 0, 0), 0);
  EXPECT_FALSE(PostMessageA(hwnd, 0xC104, 0, 0));
  EXPECT_EQ(PumpMessages(0), 0) << "a message queued before the receiver went is dropped";
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(SendMessageA(0, 0xC104, 0, 0), 0);
  // A new receiver never takes the old handle.
  RecordingReceiver next;
  EXPECT_NE(next.hwnd(), hwnd);
}

TEST(WindowMessages, ASenderWaitingOnAReceiverThatGoesIsAnsweredWithZero) {
  HWND hwnd = CreateMessageReceiver([](UINT, WPARAM, LPARAM) -> LRESULT { return 5; });
  std::atomic<pid_t> sender{0};
  auto sent = std::async(std::launch::async, [&] {
    sender = testsupport::CurrentThreadId();
    return SendMessageA(hwnd, 0xC105, 0, 0);
  });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return sender != 0; }));
  EXPECT_TRUE(testsupport::WaitUntilAsleep(sender)) << "the sender waits";
  DestroyMessageReceiver(hwnd);
  EXPECT_EQ(PumpUntilReady(sent), 0);
}

TEST(WindowMessages, ReceiversOfAnEndedThreadAreRefusedAndTheirSendersReleased) {
  std::promise<HWND> made;
  std::promise<void> finish;
  std::thread owner([&] {
    made.set_value(CreateMessageReceiver([](UINT, WPARAM, LPARAM) -> LRESULT { return 1; }));
    finish.get_future().wait();  // never pumps
  });
  const HWND hwnd = made.get_future().get();
  std::atomic<pid_t> sender{0};
  auto sent = std::async(std::launch::async, [&] {
    sender = testsupport::CurrentThreadId();
    return SendMessageA(hwnd, 0xC106, 0, 0);
  });
  EXPECT_TRUE(testsupport::WaitUntil([&] { return sender != 0; }));
  EXPECT_TRUE(testsupport::WaitUntilAsleep(sender)) << "the sender waits";
  finish.set_value();
  owner.join();
  ASSERT_EQ(sent.wait_for(std::chrono::milliseconds(testsupport::kWaitBoundMs)), std::future_status::ready);
  EXPECT_EQ(sent.get(), 0);
  EXPECT_FALSE(IsMessageReceiver(hwnd));
  EXPECT_FALSE(PostMessageA(hwnd, 0xC106, 0, 0));
}

TEST(WindowMessages, TwoThreadsSendingToEachOtherDoNotLockUp) {
  // The worker's receiver answers by sending to the main thread's receiver, while the main thread
  // itself waits in a send to the worker.
  RecordingReceiver mainReceiver;
  std::promise<HWND> made;
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    const HWND mine = CreateMessageReceiver(
        [&](UINT, WPARAM, LPARAM l) -> LRESULT { return SendMessageA(mainReceiver.hwnd(), 0xC107, 0, l) * 10; });
    made.set_value(mine);
    while (!stop.load()) PumpMessages(10);
    DestroyMessageReceiver(mine);
  });
  const HWND workerHwnd = made.get_future().get();
  EXPECT_EQ(SendMessageA(workerHwnd, 0xC107, 0, 4), 50);
  EXPECT_EQ(mainReceiver.seen().size(), 1u);
  stop = true;
  worker.join();
}

TEST(WindowMessages, WaitingForAThreadStillHandlesItsSends) {
  RecordingReceiver receiver;
  std::atomic<bool> finished{false};
  std::thread sender([&] {
    SendMessageA(receiver.hwnd(), 0xC108, 0, 1);
    finished = true;
  });
  PumpSentMessagesUntil([&] { return finished.load(); });
  sender.join();
  EXPECT_EQ(receiver.seen().size(), 1u);
}

// Runs a send and a wait from a thread's end, after that thread's queue has gone: a library
// stopping its threads from a static destructor does this at exit.
struct CallsAtThreadEnd {
  HWND target = 0;
  LRESULT* result = nullptr;
  ~CallsAtThreadEnd() {
    if (target == 0) return;
    *result = SendMessageA(target, 0xC10A, 0, 1);
    PumpSentMessagesUntil([] { return true; });
    PumpSentMessagesUntil([n = 0]() mutable { return ++n > 2; });
    EXPECT_EQ(CreateMessageReceiver([](UINT, WPARAM, LPARAM) -> LRESULT { return 0; }), 0u);
  }
};

TEST(WindowMessages, CallsFromAnEndingThreadAreSafe) {
  RecordingReceiver receiver;
  LRESULT result = 0;
  std::thread ending([&] {
    static thread_local CallsAtThreadEnd calls;  // made before the thread's queue: destroyed after it
    calls.target = receiver.hwnd();
    calls.result = &result;
    RecordingReceiver own;  // makes the thread's queue
  });
  PumpSentMessagesUntil([&] { return !receiver.seen().empty(); });
  ending.join();
  EXPECT_EQ(result, 2);
}

TEST(WindowMessages, TheWakeupHookHearsOfQueuedMessages) {
  std::atomic<int> wakes{0};
  SetThreadWakeup([&] { ++wakes; });
  RecordingReceiver receiver;
  std::thread([&] { PostMessageA(receiver.hwnd(), 0xC109, 0, 0); }).join();
  EXPECT_EQ(wakes.load(), 1);
  EXPECT_EQ(PumpMessages(0), 1);
  SetThreadWakeup(nullptr);
}

// A batch for receivers of another thread reaches it together (one wake-up, one pump handles
// all), in order; a refused handle in the batch gets 0 and a receiver of the sender's own thread
// is called directly.
TEST(WindowMessages, ABatchReachesTheReceiversThreadTogetherInOrder) {
  std::atomic<int> wakes{0};
  std::promise<void> queued;
  SetThreadWakeup([&] {
    if (++wakes == 1) queued.set_value();
  });
  RecordingReceiver receiver;
  RecordingReceiver second;
  const HWND gone = CreateMessageReceiver([](UINT, WPARAM, LPARAM) -> LRESULT { return 9; });
  ASSERT_TRUE(DestroyMessageReceiver(gone));
  std::vector<MessageCall> calls{{receiver.hwnd(), 0xC10D, 1, 10},
                                 {second.hwnd(), 0xC10D, 2, 20},
                                 {receiver.hwnd(), 0xC10D, 3, 30},
                                 {gone, 0xC10D, 4, 40},
                                 {0, 0xC10D, 5, 50}};
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    RecordingReceiver own;
    calls[4].hwnd = own.hwnd();
    SendMessagesA(calls);
    sent = true;
    ASSERT_EQ(own.seen().size(), 1u);
    EXPECT_EQ(own.seen()[0].thread, std::this_thread::get_id());
  });
  queued.get_future().wait();
  // The whole run for this thread is queued before the thread is woken.
  EXPECT_EQ(PumpMessages(0), 3);
  PumpSentMessagesUntil([&] { return sent.load(); });
  sender.join();
  EXPECT_EQ(wakes.load(), 1);
  SetThreadWakeup(nullptr);
  ASSERT_EQ(receiver.seen().size(), 2u);
  EXPECT_EQ(receiver.seen()[0].lParam, 10);
  EXPECT_EQ(receiver.seen()[1].lParam, 30);
  EXPECT_EQ(receiver.seen()[1].thread, std::this_thread::get_id());
  ASSERT_EQ(second.seen().size(), 1u);
  EXPECT_EQ(second.seen()[0].wParam, 2u);
  const std::vector<LRESULT> results{calls[0].result, calls[1].result, calls[2].result, calls[3].result,
                                     calls[4].result};
  EXPECT_EQ(results, (std::vector<LRESULT>{11, 21, 31, 0, 51}));
}

// A receiver of no thread runs on each sender's own thread at once, in a batch too, however busy
// the thread that made it is; posting to it calls it as well, its handle is refused once it is
// forgotten, and forgetting its maker's receivers leaves it alone.
TEST(WindowMessages, AReceiverOfNoThreadRunsOnEachSendersThread) {
  std::mutex lock;
  std::vector<Seen> seen;
  const HWND any = CreateAnyThreadReceiver([&](UINT m, WPARAM w, LPARAM l) -> LRESULT {
    std::lock_guard<std::mutex> guard(lock);
    seen.push_back({m, w, l, std::this_thread::get_id()});
    return l * 2;
  });
  ASSERT_NE(any, 0u);
  std::vector<std::thread::id> senders;
  std::vector<std::thread> threads;
  std::mutex sendersLock;
  // This thread never pumps meanwhile: no sender waits for it.
  for (int t = 0; t < 3; ++t) {
    threads.emplace_back([&, t] {
      EXPECT_EQ(SendMessageA(any, 0xC10E, 0, 10 + t), 2 * (10 + t));
      std::vector<MessageCall> calls{{any, 0xC10E, 1, 100}, {any, 0xC10E, 2, 200}};
      SendMessagesA(calls);
      EXPECT_EQ(calls[1].result, 400);
      EXPECT_TRUE(PostMessageA(any, 0xC10E, 3, 300));
      std::lock_guard<std::mutex> guard(sendersLock);
      senders.push_back(std::this_thread::get_id());
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(DestroyThreadReceivers(), 0);
  ASSERT_EQ(seen.size(), 12u);
  for (const Seen& one : seen) {
    EXPECT_NE(std::find(senders.begin(), senders.end(), one.thread), senders.end());
  }
  EXPECT_TRUE(DestroyMessageReceiver(any));
  EXPECT_EQ(SendMessageA(any, 0xC10E, 0, 1), 0);
  EXPECT_FALSE(PostMessageA(any, 0xC10E, 0, 1));
}

}  // namespace

// A sender waits for a receiver whose thread will never pump again (a UI thread that stopped):
// forgetting the receiver, or every receiver of that thread, answers the sender at once.
TEST(WindowMessages, ForgettingReceiversReleasesTheirWaitingSendersAtOnce) {
  struct Case {
    const char* name;
    bool wholeThread;
  };
  for (const Case& c : {Case{"one receiver", false}, Case{"every receiver of the thread", true}}) {
    SCOPED_TRACE(c.name);
    const HWND hwnd = CreateMessageReceiver([](UINT, WPARAM, LPARAM) -> LRESULT { return 5; });
    const HWND other = CreateMessageReceiver([](UINT, WPARAM, LPARAM) -> LRESULT { return 6; });
    std::promise<void> queued;
    SetThreadWakeup([&] { queued.set_value(); });
    auto sent = std::async(std::launch::async, [&] { return SendMessageA(hwnd, 0xC10B, 0, 0); });
    queued.get_future().wait();
    SetThreadWakeup(nullptr);
    if (c.wholeThread) {
      EXPECT_EQ(DestroyThreadReceivers(), 2);
    } else {
      EXPECT_TRUE(DestroyMessageReceiver(hwnd));
    }
    // No pump runs: the answer must come from the forgetting itself.
    const bool released = sent.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    EXPECT_TRUE(released) << "the sender still waits for a receiver that is gone";
    if (!released) PumpMessages(0);
    EXPECT_EQ(sent.get(), 0);
    EXPECT_EQ(IsMessageReceiver(other), !c.wholeThread);
    DestroyMessageReceiver(other);
    // The thread may make receivers again.
    RecordingReceiver next;
    EXPECT_EQ(SendMessageA(next.hwnd(), 0xC10B, 0, 1), 2);
  }
}

// Once the wakeup is replaced, the old one is not running any more: the event loop that it wakes
// may go right afterwards.
TEST(WindowMessages, ReplacingTheWakeupWaitsForACallOfTheOldOne) {
  RecordingReceiver receiver;
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  SetThreadWakeup([&, released] {
    entered.set_value();
    released.wait();
    finished = true;
  });
  std::thread poster([&] { PostMessageA(receiver.hwnd(), 0xC10C, 0, 0); });
  entered.get_future().wait();
  // Lets the wakeup end once the replacement below returned, or after a while when (as it should)
  // the replacement waits for the wakeup.
  std::mutex lock;
  std::condition_variable changed;
  bool replaced = false;
  std::thread releaser([&] {
    std::unique_lock<std::mutex> hold(lock);
    changed.wait_for(hold, std::chrono::milliseconds(200), [&] { return replaced; });
    release.set_value();
  });
  SetThreadWakeup(nullptr);
  EXPECT_TRUE(finished.load()) << "the old wakeup was still running";
  {
    std::lock_guard<std::mutex> hold(lock);
    replaced = true;
  }
  changed.notify_all();
  releaser.join();
  poster.join();
  EXPECT_EQ(PumpMessages(0), 1);
}
