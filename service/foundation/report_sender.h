#pragma once
// Sends the reports for the log servers (download and ping reports) from one process-wide queue,
// in order, each as bare bytes on a one-shot TCP connection, on a thread of its own. Producers
// never wait for the network.

#include <cstddef>
#include <cstdint>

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
  // Starts the sender thread; start-up calls it once, early. Later calls do nothing.
  static void Start();
  // Ends the thread after the report being sent (tests); queued reports stay queued.
  static void Stop();
  // Copies the bytes into a new entry for destination and wakes the sender.
  static void Queue(const NetAddress& destination, const char* bytes, size_t length);
  // Reports waiting.
  static size_t Pending();
  static bool IsRunning();
};

// Makes a buffer of the bytes; a length of 10,000,000 or more gives an empty one (with a line).
PBuf MakeReportBuffer(const char* bytes, size_t length);
// Connects, sends the entry's bytes until all are gone or two sends failed, closes. 0 after
// sending, -1 when no connection was made.
int SendReportText(ReportEntry& entry);
