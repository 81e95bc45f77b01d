#pragma once
// The download reports of the tasks, one per local path, reached from three sides: the download
// manager creates one with each task, a source adds its record when a file ends, and the task's
// block writer sends and drops it when its last source gives it back. The map is guarded by one
// lock and the records are shared, so a source that took a record keeps a live one even when the
// writer has just sent it. No lock is held while a report is sent.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "service/foundation/download_report.h"
#include "service/transfer/block_writer_links.h"
#include "service/transfer/download_links.h"

class DownloadReportBook final : public DownloadReportSink {
 public:
  explicit DownloadReportBook(DownloadReportOutlet& outlet) : outlet_(outlet) {}

  // Keeps the report for the local path, replacing an earlier one.
  void Put(const std::string& localPath, std::shared_ptr<DownloadReport> report);
  // The report kept for the local path; null when there is none.
  std::shared_ptr<DownloadReport> Find(const std::string& localPath);
  // Adds a finished source to the report of the local path, when there is one.
  void AddSource(const std::string& localPath, const DownloadSource& source);
  // Drops the report without sending it.
  void Drop(const std::string& localPath);
  size_t Size();

  // The block writer's end: sends the report with the file's size and drops it.
  void ReportDownload(const std::string& localPath, uint64_t fileSize) override;

 private:
  std::shared_ptr<DownloadReport> Take(const std::string& localPath);

  DownloadReportOutlet& outlet_;
  std::mutex lock_;
  std::map<std::string, std::shared_ptr<DownloadReport>> reports_;
};
