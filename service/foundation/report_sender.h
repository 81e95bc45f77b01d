#pragma once
// Sends the reports for the log servers on a thread of its own (filled in with the log-server
// reports).

class ReportSender {
 public:
  // Starts the sender thread; start-up calls it once, early.
  static void Start();
};
