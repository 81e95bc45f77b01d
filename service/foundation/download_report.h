#pragma once
// The record of one download that the log server gets when the file is complete: the file, its
// digest, size and date, the node's id and public address, and one record per finished source.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class ReportSender;

struct DownloadSource {
  std::string user;      // "vorn://<uid>/<path>" for a peer source
  uint32_t startMs = 0;  // process clock
  uint32_t endMs = 0;
  std::string remoteIp;  // dotted
  uint32_t bytes = 0;
};

class DownloadReport {
 public:
  static constexpr size_t kBufferSize = 32768;

  explicit DownloadReport(uint32_t sourceCount = 0) : sourceCount(sourceCount) {}

  // Appends a finished source under the report's lock; 0.
  int AddSource(const DownloadSource& source);
  std::vector<DownloadSource> Sources() const;

  std::string fileName;
  std::string md5;
  uint32_t sourceCount = 0;
  uint32_t sizeLow = 0;
  uint32_t sizeHigh = 0;
  std::string date;  // "%Y-%m-%d %H:%M:%S " of the task's creation
  uint32_t myId = 0;
  std::string myIp;

 private:
  mutable std::mutex lock_;
  std::vector<DownloadSource> sources_;
};

// One "<LI>" block.
std::string WriteReportSource(const DownloadSource& source);
// The report text, at most capacity bytes (sources that would not fit are left out; a head
// that does not fit gives the empty text).
std::string WriteDownloadReport(const DownloadReport& report, size_t capacity = DownloadReport::kBufferSize);
// Sets the size words, writes the text to the console and queues it (without a zero byte) for
// the "host:port" destination (the server directory's "YZC"). False when the destination is empty
// (nothing is written) or not an address.
bool SendDownloadReport(ReportSender& reports, DownloadReport& report, uint64_t fileSize,
                        const std::string& destination);

// The report server as the download side hands it a finished download's report (the file's size
// filled in); never waits. DirectoryReportOutlet implements it.
class DownloadReportOutlet {
 public:
  virtual ~DownloadReportOutlet() = default;
  virtual void Send(DownloadReport& report, uint64_t fileSize) = 0;
};
