#pragma once
// Download-report and points links of a block writer that do nothing, for programs that only
// write blocks (the crash test's child, the benchmark).

#include <cstdint>
#include <string>

#include "service/transfer/block_writer_links.h"

namespace testsupport {

class SilentReports : public DownloadReportSink {
 public:
  void ReportDownload(const std::string&, uint64_t) override {}
};

class SilentPoints : public PointsCharge {
 public:
  void QueueChgAccount(int32_t, const std::string&) override {}
};

}  // namespace testsupport
