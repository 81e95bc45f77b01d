/*
 * Queues reports under one lock and sends them from a background thread, each on its own
 * connection. Queue appends an entry and wakes SendThread, which moves the front entry out and
 * passes it to SendReportText with the lock released. Nothing is sent until Start has run; Stop
 * ends the loop and joins the thread.
 */
#include "service/foundation/report_sender.h"

#include <algorithm>
#include <memory>

#include "common/log.h"
#include "platform/thread_name.h"

PBuf MakeReportBuffer(const char* bytes, size_t length) {
  if (length >= static_cast<size_t>(kMaxReportBuffer)) {
    LogFormat("invalid Packet cap %d > MAXBUFSZ : %d \n", static_cast<int>(length), kMaxReportBuffer);
    return PBuf();
  }
  PBuf buffer(static_cast<int>(length));
  if (length > 0) std::copy(bytes, bytes + length, buffer.data.begin());
  return buffer;
}

int SendReportText(ReportEntry& entry, const platform::Clock& clock) {
  SocketHandle handle;
  if (!handle.CreateTcp()) return -1;
  std::unique_ptr<SocketStream> stream = SocketStream::Connect(handle, entry.destination, clock);
  if (!stream) return -1;
  int failures = 0;
  // Failures are counted over the whole report, not in a row; after the second one the rest is
  // given up.
  while (entry.buffer.mark < entry.buffer.len && failures < 2) {
    if (TransferPBuf(*stream, entry.buffer, 0, 0, nullptr) != 0) ++failures;
  }
  return 0;
}

ReportSender::~ReportSender() { Stop(); }

void ReportSender::Start() {
  std::lock_guard<std::mutex> guard(lock_);
  if (running_) return;
  running_ = true;
  try {
    thread_ = std::thread([this] { SendThread(); });
  } catch (const std::system_error&) {
    // Reset so that a later Start can try again.
    running_ = false;
  }
}

void ReportSender::Stop() {
  {
    // Released before the join, since SendThread needs this lock to see running_ change.
    std::lock_guard<std::mutex> guard(lock_);
    running_ = false;
  }
  ready_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ReportSender::SendThread() {
  platform::NameThisThread("report-send");
  for (;;) {
    ReportEntry entry;
    {
      std::unique_lock<std::mutex> guard(lock_);
      ready_.wait(guard, [&] { return !running_ || !entries_.empty(); });
      // Stopping wins over waiting entries, which stay in the deque.
      if (!running_) return;
      entry = std::move(entries_.front());
      entries_.pop_front();
    }
    SendReportText(entry, clock_);  // attempted once, then dropped
  }
}

void ReportSender::Queue(const NetAddress& destination, const char* bytes, size_t length) {
  ReportEntry entry;
  entry.destination = destination;
  entry.buffer = MakeReportBuffer(bytes, length);
  {
    std::lock_guard<std::mutex> guard(lock_);
    entries_.push_back(std::move(entry));
  }
  ready_.notify_one();
}

size_t ReportSender::Pending() {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.size();
}

bool ReportSender::IsRunning() {
  std::lock_guard<std::mutex> guard(lock_);
  return running_;
}
