#pragma once
// Sends the reports for the log servers (download and ping reports) from one queue, in order,
// each as bare bytes on a one-shot TCP connection, on a thread of its own. Producers never wait
// for the network.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "service/messages/net_address.h"
#include "service/messages/socket_stream.h"

// Buffers are made only below this size.
constexpr int kMaxReportBuffer = 10000000;

// One report waiting in the queue.
struct ReportEntry {
  NetAddress destination;
  PBuf buffer;
};

class ReportSender {
 public:
  // The clock times the sends' waits; it must outlive the sender.
  explicit ReportSender(const platform::Clock& clock) : clock_(clock) {}
  // Stops the thread; queued reports are dropped.
  ~ReportSender();
  ReportSender(const ReportSender&) = delete;
  ReportSender& operator=(const ReportSender&) = delete;

  // Starts the sender thread; start-up calls it once, early. Later calls do nothing.
  void Start();
  // Ends the thread after the report being sent; queued reports stay queued.
  void Stop();
  // Copies the bytes into a new entry for destination and wakes the sender.
  void Queue(const NetAddress& destination, const char* bytes, size_t length);
  // Reports waiting.
  size_t Pending();
  bool IsRunning();

 private:
  void SendThread();

  const platform::Clock& clock_;
  std::mutex lock_;  // guards the fields below
  std::condition_variable ready_;
  std::deque<ReportEntry> entries_;
  bool running_ = false;
  std::thread thread_;
};

// Makes a buffer of the bytes; a length of 10,000,000 or more gives an empty one (with a line).
PBuf MakeReportBuffer(const char* bytes, size_t length);
// Connects, sends the entry's bytes until all are gone or two sends failed, closes. 0 after
// sending, -1 when no connection was made. The waits run on clock.
int SendReportText(ReportEntry& entry, const platform::Clock& clock);
