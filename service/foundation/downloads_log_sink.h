#pragma once
// The log uploader's downloads log, as the upload sessions write to it (the log uploader
// implements it; the sessions' tests record through a stand-in).

#include <string>

class DownloadsLogSink {
 public:
  virtual ~DownloadsLogSink() = default;
  // Queues the usage lines of one upload session for the log server.
  virtual void QueueDownloadsLog(const std::string& text) = 0;
};
