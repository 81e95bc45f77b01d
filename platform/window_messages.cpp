#include "platform/window_messages.h"

#include "platform/window_message_batch.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace platform {
namespace {

constexpr UINT kFirstMessage = 0xC000;
constexpr UINT kLastMessage = 0xFFFF;

struct ThreadQueue;

// A message handed to another thread; the sender waits until done.
struct SentMessage {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;
  // False for every message of a batch but its last: the sender waits for the last one only.
  bool wakesSender = true;
};

struct PostedMessage {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// What waits for one thread's receivers. Guarded by the table's mutex, except the wakeup, which
// has a lock of its own: it is called outside the table's lock, and replacing it waits until a
// call of the old one has ended (recursive, so a wakeup may post to its own thread).
struct ThreadQueue {
  std::condition_variable changed;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<PostedMessage> posted;
  bool closed = false;
  std::recursive_mutex wakeMutex;
  std::function<void()> wake;
};

struct Receiver {
  std::shared_ptr<MessageHandler> handler;
  std::shared_ptr<ThreadQueue> queue;  // null: any thread runs the handler
};

// The handler a message to this receiver runs on the calling thread itself, without a hand-over:
// the thread's own receivers' and those of no thread. Null otherwise.
std::shared_ptr<MessageHandler> DirectHandler(const Receiver& receiver, const std::shared_ptr<ThreadQueue>& mine) {
  return !receiver.queue || receiver.queue == mine ? receiver.handler : nullptr;
}

// One lock guards names, receivers and every thread's queue: the traffic is small and a single
// lock leaves no lock order to get wrong.
struct Table {
  std::mutex mutex;
  std::map<std::string, UINT> names;
  UINT nextMessage = kFirstMessage;
  std::unordered_map<HWND, Receiver> receivers;
  HWND lastHandle = 0;
};

// Never destroyed: threads may still send while the process exits.
Table& GetTable() {
  static Table* table = new Table;
  return *table;
}

void Complete(SentMessage& sent, LRESULT result) {
  sent.result = result;
  sent.done = true;
  sent.sender->changed.notify_all();
}

// Answers with 0 and drops every message waiting in queue for hwnd (0: for any receiver).
// Called with the lock held.
void DropMessagesFor(ThreadQueue& queue, HWND hwnd) {
  for (auto it = queue.sent.begin(); it != queue.sent.end();) {
    if (hwnd != 0 && (*it)->hwnd != hwnd) {
      ++it;
      continue;
    }
    Complete(**it, 0);
    it = queue.sent.erase(it);
  }
  for (auto it = queue.posted.begin(); it != queue.posted.end();) {
    it = hwnd == 0 || it->hwnd == hwnd ? queue.posted.erase(it) : std::next(it);
  }
}

// Ends a thread's queue: its receivers go and every message waiting for them is answered with 0.
void CloseQueue(const std::shared_ptr<ThreadQueue>& queue) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  queue->closed = true;
  for (auto it = table.receivers.begin(); it != table.receivers.end();) {
    it = it->second.queue == queue ? table.receivers.erase(it) : std::next(it);
  }
  DropMessagesFor(*queue, 0);
}

// Set once the thread's queue has been closed at its end; a plain flag stays readable while the
// thread's other thread-local objects (and, for the main thread, static objects) are destroyed.
thread_local bool t_queueEnded = false;

// The calling thread's queue, made on first use and closed when the thread ends.
class QueueHolder {
 public:
  ~QueueHolder() {
    if (queue_) CloseQueue(queue_);
    queue_.reset();
    t_queueEnded = true;
  }
  const std::shared_ptr<ThreadQueue>& Get() {
    if (!queue_) queue_ = std::make_shared<ThreadQueue>();
    return queue_;
  }

 private:
  std::shared_ptr<ThreadQueue> queue_;
};

thread_local QueueHolder t_queue;

// The calling thread's queue; a thread that is ending gets a closed queue of its own to wait on,
// which no receiver can join.
std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_queueEnded) return t_queue.Get();
  auto ended = std::make_shared<ThreadQueue>();
  ended->closed = true;
  return ended;
}

// The handler of hwnd when it belongs to queue; null otherwise. Called with the lock held.
std::shared_ptr<MessageHandler> HandlerOn(Table& table, HWND hwnd, const std::shared_ptr<ThreadQueue>& queue) {
  auto it = table.receivers.find(hwnd);
  if (it == table.receivers.end() || it->second.queue != queue) return nullptr;
  return it->second.handler;
}

// Runs the first sent message of queue (the calling thread's own) without holding the lock.
void HandleOneSent(std::unique_lock<std::mutex>& lock, const std::shared_ptr<ThreadQueue>& queue) {
  Table& table = GetTable();
  std::shared_ptr<SentMessage> sent = queue->sent.front();
  queue->sent.pop_front();
  std::shared_ptr<MessageHandler> handler = HandlerOn(table, sent->hwnd, queue);
  if (!handler) {
    Complete(*sent, 0);
    return;
  }
  lock.unlock();
  LRESULT result = 0;
  try {
    result = (*handler)(sent->message, sent->wParam, sent->lParam);
  } catch (...) {
    lock.lock();
    Complete(*sent, 0);
    throw;
  }
  lock.lock();
  // The sender is woken after the lock is let go, so that it does not wake only to wait for it.
  sent->result = result;
  sent->done = true;
  if (!sent->wakesSender) return;
  const std::shared_ptr<ThreadQueue> sender = sent->sender;
  lock.unlock();
  sender->changed.notify_all();
  lock.lock();
}

void CallWake(ThreadQueue& queue) {
  std::lock_guard<std::recursive_mutex> guard(queue.wakeMutex);
  if (queue.wake) queue.wake();
}

}  // namespace

UINT RegisterWindowMessageA(const char* name) {
  if (name == nullptr || *name == '\0') return 0;
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.names.find(name);
  if (it != table.names.end()) return it->second;
  if (table.nextMessage > kLastMessage) return 0;
  const UINT id = table.nextMessage++;
  table.names.emplace(name, id);
  return id;
}

namespace {

// Under the lock: a handle not in use, never 0.
HWND NextHandle(Table& table) {
  HWND hwnd = table.lastHandle;
  do {
    ++hwnd;
  } while (hwnd == 0 || table.receivers.count(hwnd) != 0);
  table.lastHandle = hwnd;
  return hwnd;
}

}  // namespace

HWND CreateMessageReceiver(MessageHandler handler) {
  const std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  if (queue->closed) return 0;
  const HWND hwnd = NextHandle(table);
  table.receivers.emplace(hwnd, Receiver{std::make_shared<MessageHandler>(std::move(handler)), queue});
  return hwnd;
}

HWND CreateAnyThreadReceiver(MessageHandler handler) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  const HWND hwnd = NextHandle(table);
  table.receivers.emplace(hwnd, Receiver{std::make_shared<MessageHandler>(std::move(handler)), nullptr});
  return hwnd;
}

bool DestroyMessageReceiver(HWND hwnd) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  auto it = table.receivers.find(hwnd);
  if (it == table.receivers.end()) return false;
  // Senders waiting for this receiver are answered now: its thread may never pump again.
  if (it->second.queue) DropMessagesFor(*it->second.queue, hwnd);
  table.receivers.erase(it);
  return true;
}

int DestroyThreadReceivers() {
  const std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  int destroyed = 0;
  for (auto it = table.receivers.begin(); it != table.receivers.end();) {
    if (it->second.queue == queue) {
      it = table.receivers.erase(it);
      ++destroyed;
    } else {
      ++it;
    }
  }
  DropMessagesFor(*queue, 0);
  return destroyed;
}

bool IsMessageReceiver(HWND hwnd) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.mutex);
  return table.receivers.count(hwnd) != 0;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const std::shared_ptr<ThreadQueue> mine = CurrentQueue();
  Table& table = GetTable();
  std::unique_lock<std::mutex> lock(table.mutex);
  auto it = table.receivers.find(hwnd);
  if (it == table.receivers.end()) return 0;
  if (std::shared_ptr<MessageHandler> handler = DirectHandler(it->second, mine)) {
    lock.unlock();
    return (*handler)(message, wParam, lParam);
  }
  const std::shared_ptr<ThreadQueue> target = it->second.queue;
  auto sent = std::make_shared<SentMessage>();
  *sent = SentMessage{hwnd, message, wParam, lParam, 0, false, mine};
  target->sent.push_back(sent);
  lock.unlock();
  // Woken outside the lock, like the sender in turn.
  target->changed.notify_all();
  CallWake(*target);
  lock.lock();
  while (!sent->done) {
    if (!mine->sent.empty()) {
      HandleOneSent(lock, mine);
    } else {
      mine->changed.wait(lock);
    }
  }
  return sent->result;
}

void SendMessagesA(std::vector<MessageCall>& calls) {
  const std::shared_ptr<ThreadQueue> mine = CurrentQueue();
  Table& table = GetTable();
  size_t next = 0;
  while (next < calls.size()) {
    MessageCall& first = calls[next];
    std::unique_lock<std::mutex> lock(table.mutex);
    auto it = table.receivers.find(first.hwnd);
    if (it == table.receivers.end()) {
      first.result = 0;
      ++next;
      continue;
    }
    if (std::shared_ptr<MessageHandler> handler = DirectHandler(it->second, mine)) {
      lock.unlock();
      first.result = (*handler)(first.message, first.wParam, first.lParam);
      ++next;
      continue;
    }
    // This message and those after it for receivers of the same thread go over together.
    const std::shared_ptr<ThreadQueue> target = it->second.queue;
    std::vector<std::pair<size_t, std::shared_ptr<SentMessage>>> run;
    for (; next < calls.size(); ++next) {
      const MessageCall& call = calls[next];
      auto receiver = table.receivers.find(call.hwnd);
      if (receiver == table.receivers.end() || receiver->second.queue != target) break;
      auto sent = std::make_shared<SentMessage>();
      *sent = SentMessage{call.hwnd, call.message, call.wParam, call.lParam, 0, false, mine, false};
      target->sent.push_back(sent);
      run.emplace_back(next, std::move(sent));
    }
    // Sent messages are handled in order: the last one done, the run is done.
    run.back().second->wakesSender = true;
    lock.unlock();
    target->changed.notify_all();
    CallWake(*target);
    lock.lock();
    const auto runDone = [&run] {
      for (const auto& entry : run) {
        if (!entry.second->done) return false;
      }
      return true;
    };
    while (!runDone()) {
      if (!mine->sent.empty()) {
        HandleOneSent(lock, mine);
      } else {
        mine->changed.wait(lock);
      }
    }
    for (const auto& entry : run) calls[entry.first].result = entry.second->result;
  }
}

bool PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Table& table = GetTable();
  std::unique_lock<std::mutex> lock(table.mutex);
  auto it = table.receivers.find(hwnd);
  if (it == table.receivers.end()) return false;
  if (!it->second.queue) {
    // A receiver of no thread takes it at once.
    const std::shared_ptr<MessageHandler> handler = it->second.handler;
    lock.unlock();
    (*handler)(message, wParam, lParam);
    return true;
  }
  const std::shared_ptr<ThreadQueue> target = it->second.queue;
  target->posted.push_back(PostedMessage{hwnd, message, wParam, lParam});
  lock.unlock();
  target->changed.notify_all();
  CallWake(*target);
  return true;
}

int PumpMessages(int timeoutMs) {
  const std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  Table& table = GetTable();
  std::unique_lock<std::mutex> lock(table.mutex);
  if (timeoutMs > 0) {
    queue->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return !queue->sent.empty() || !queue->posted.empty(); });
  }
  int handled = 0;
  while (!queue->sent.empty()) {
    HandleOneSent(lock, queue);
    ++handled;
  }
  std::deque<PostedMessage> batch;
  batch.swap(queue->posted);
  for (const PostedMessage& posted : batch) {
    std::shared_ptr<MessageHandler> handler = HandlerOn(table, posted.hwnd, queue);
    if (!handler) continue;
    lock.unlock();
    (*handler)(posted.message, posted.wParam, posted.lParam);
    lock.lock();
    ++handled;
  }
  return handled;
}

void PumpSentMessagesUntil(const std::function<bool()>& done) {
  if (done()) return;
  const std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  Table& table = GetTable();
  while (!done()) {
    std::unique_lock<std::mutex> lock(table.mutex);
    if (queue->sent.empty()) {
      queue->changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return !queue->sent.empty(); });
    }
    while (!queue->sent.empty()) HandleOneSent(lock, queue);
  }
}

void SetThreadWakeup(std::function<void()> wake) {
  const std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  std::lock_guard<std::recursive_mutex> guard(queue->wakeMutex);
  queue->wake = std::move(wake);
}

}  // namespace platform
