#pragma once
// The per-task state that the download manager keeps and reports to the user interface, one
// field per element of the download-state answer. The task's block writer fills the transfer
// figures; the download manager the rest.

#include <cstdint>
#include <set>
#include <string>

// Where a task stands; the numbers are those of the download-state answer's "STATE".
enum class TaskState : uint32_t {
  kNew = 2,
  kDownloading = 3,  // a block writer filled the record
  kEnded = 4,        // counts as ended, like complete and failed; nothing sets it
  kComplete = 5,
  kFailed = 6,
  kConnecting = 7,  // a peer gave queue place 0 and the link is being made
};

struct DownloadStateRecord {
  TaskState state = TaskState::kNew;
  uint32_t bestQueuePosition = 255;
  uint32_t queueLength = 0;
  uint32_t queueRemainingTime = 0;
  uint32_t leftTime = 0;        // seconds
  uint32_t elapsedTime = 0;     // seconds since the writer began
  uint32_t downloadedSize = 0;  // done blocks x 60,000
  uint32_t totalSize = 0;       // low 32 bits of the file size
  uint32_t speed = 0;           // bytes per second over the last sample
  std::string localPath;
  std::string md5;
  std::string seedName;
  std::set<uint32_t> peerSources;
  std::set<std::string> ftpSources;
  std::set<std::string> httpSources;
  uint32_t sourcesDownloading = 0;
  uint32_t sourcesQueueing = 0;
  uint32_t failedSources = 0;
  bool changed = true;
};
