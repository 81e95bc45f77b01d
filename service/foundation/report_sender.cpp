#include "service/foundation/report_sender.h"

#include "common/log.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The queue and its thread, made on first use.
struct ReportQueue {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<ReportEntry> entries;
  bool running = false;
  std::thread thread;
};

ReportQueue& TheQueue() {
  static ReportQueue* queue = new ReportQueue();  // lives for the process; its thread may run to the end
  return *queue;
}

void SendThread() {
  ReportQueue& queue = TheQueue();
  for (;;) {
    ReportEntry entry;
    {
      std::unique_lock<std::mutex> guard(queue.lock);
      queue.ready.wait(guard, [&] { return !queue.running || !queue.entries.empty(); });
      if (!queue.running) return;
      entry = std::move(queue.entries.front());
      queue.entries.pop_front();
    }
    SendReportText(entry);  // attempted once, then dropped
  }
}

}  // namespace

PBuf MakeReportBuffer(const char* bytes, size_t length) {
  if (length >= static_cast<size_t>(kMaxReportBuffer)) {
    LogFormat("invalid Packet cap %d > MAXBUFSZ : %d \n", static_cast<int>(length), kMaxReportBuffer);
    return PBuf();
  }
  PBuf buffer(static_cast<int>(length));
  if (length > 0) std::copy(bytes, bytes + length, buffer.data.begin());
  return buffer;
}

int SendReportText(ReportEntry& entry) {
  SocketHandle handle;
  if (!handle.CreateTcp()) return -1;
  std::unique_ptr<SocketStream> stream = SocketStream::Connect(handle, entry.destination);
  if (!stream) return -1;
  int failures = 0;
  while (entry.buffer.mark < entry.buffer.len && failures < 2) {
    if (TransferPBuf(*stream, entry.buffer, 0, 0, nullptr) != 0) ++failures;
  }
  return 0;
}

void ReportSender::Start() {
  ReportQueue& queue = TheQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  if (queue.running) return;
  queue.running = true;
  try {
    queue.thread = std::thread(SendThread);
  } catch (const std::system_error&) {
    queue.running = false;
  }
}

void ReportSender::Stop() {
  ReportQueue& queue = TheQueue();
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.running = false;
  }
  queue.ready.notify_all();
  if (queue.thread.joinable()) queue.thread.join();
}

void ReportSender::Queue(const NetAddress& destination, const char* bytes, size_t length) {
  ReportQueue& queue = TheQueue();
  ReportEntry entry;
  entry.destination = destination;
  entry.buffer = MakeReportBuffer(bytes, length);
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.entries.push_back(std::move(entry));
  }
  queue.ready.notify_one();
}

size_t ReportSender::Pending() {
  ReportQueue& queue = TheQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  return queue.entries.size();
}

bool ReportSender::IsRunning() {
  ReportQueue& queue = TheQueue();
  std::lock_guard<std::mutex> guard(queue.lock);
  return queue.running;
}
