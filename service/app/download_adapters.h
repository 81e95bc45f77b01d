#pragma once
// The download side's reports implemented over the service's parts: the report sender with the
// server directory. The service makes it and hands it to the DownloadManager with the peer node,
// the routes, the seed-server client, the command server (UiSink) and the node's configuration
// view.

#include <optional>
#include <string>
#include <vector>

#include "service/transfer/download_links.h"

class ReportSender;
class ServerDirectory;

// Reports go to the server directory's "YZC" destination through the report sender; none is sent
// without one.
class DirectoryReportOutlet final : public DownloadReportOutlet {
 public:
  DirectoryReportOutlet(ReportSender& sender, ServerDirectory& directory) : sender_(sender), directory_(directory) {}
  void Send(DownloadReport& report, uint64_t fileSize) override;

 private:
  ReportSender& sender_;
  ServerDirectory& directory_;
};
