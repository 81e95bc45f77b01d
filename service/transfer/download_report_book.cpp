/*
 * Keeps one shared report per local path until it is sent or dropped. Sending and dropping both go
 * through Take, which removes the entry under the map lock, so of two callers for one path only
 * one gets the report. Sources append to a report through Find.
 */
#include "service/transfer/download_report_book.h"

void DownloadReportBook::Put(const std::string& localPath, std::shared_ptr<DownloadReport> report) {
  std::lock_guard<std::mutex> guard(lock_);
  reports_[localPath] = std::move(report);
}

std::shared_ptr<DownloadReport> DownloadReportBook::Find(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = reports_.find(localPath);
  return it == reports_.end() ? nullptr : it->second;
}

void DownloadReportBook::AddSource(const std::string& localPath, const DownloadSource& source) {
  // The record's own lock guards its source list; the map lock is not held meanwhile.
  if (std::shared_ptr<DownloadReport> report = Find(localPath)) report->AddSource(source);
}

std::shared_ptr<DownloadReport> DownloadReportBook::Take(const std::string& localPath) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = reports_.find(localPath);
  if (it == reports_.end()) return nullptr;
  std::shared_ptr<DownloadReport> report = std::move(it->second);
  reports_.erase(it);
  return report;
}

void DownloadReportBook::Drop(const std::string& localPath) { Take(localPath); }

size_t DownloadReportBook::Size() {
  std::lock_guard<std::mutex> guard(lock_);
  return reports_.size();
}

void DownloadReportBook::ReportDownload(const std::string& localPath, uint64_t fileSize) {
  std::shared_ptr<DownloadReport> report = Take(localPath);
  if (!report) return;
  // The size is split into two 32-bit halves: 5,000,000,000 bytes give a high part of 1 and a low
  // part of 705,032,704.
  report->sizeLow = static_cast<uint32_t>(fileSize);
  report->sizeHigh = static_cast<uint32_t>(fileSize >> 32);
  outlet_.Send(*report, fileSize);
}
