#pragma once
// What a block writer reaches outside the block store when its last source gives it back: the
// download report of the task and the user's points. The service implements both over the
// download manager's report records and the user-server client and hands them in.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "service/transfer/block_map_file.h"

// The download reports the download manager keeps per local path.
class DownloadReportSink {
 public:
  virtual ~DownloadReportSink() = default;
  // Sends the report kept for the local path, with the file's size, to the report server and
  // drops it; nothing happens when no report is kept or no report server is configured.
  virtual void ReportDownload(const std::string& localPath, uint64_t fileSize) = 0;
};

// The user's points account at the user server.
class PointsCharge {
 public:
  virtual ~PointsCharge() = default;
  // Queues a points change with its reason (GBK); never waits for the network.
  virtual void QueueChgAccount(int32_t change, const std::string& reason) = 0;
};

struct BlockWriterLinks {
  DownloadReportSink& reports;
  PointsCharge& points;
  // The flush period and the times of the state report.
  platform::Clock& clock;
  // How the blocks reach the data file.
  DataWriteCall dataWrite = SystemDataWrite;
};
