#pragma once
// Where the download side's finished reports go: the server directory's "YZC" destination, through
// the report sender; none is sent while the directory names none. It joins the two foundation
// parts that each hold half of it (the destination, the sending), so the download side needs to
// know neither.

#include <cstdint>

#include "service/foundation/download_report.h"

class ReportSender;
class ServerDirectory;

class DirectoryReportOutlet final : public DownloadReportOutlet {
 public:
  DirectoryReportOutlet(ReportSender& sender, ServerDirectory& directory) : sender_(sender), directory_(directory) {}
  void Send(DownloadReport& report, uint64_t fileSize) override;

 private:
  ReportSender& sender_;
  ServerDirectory& directory_;
};
