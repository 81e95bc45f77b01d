#pragma once
// What the commands steer or read of the transfer side, as interfaces the file server, the upload queue,
// the download manager and the share manager implement themselves (the command handlers are tested with
// stand-ins).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "service/node/node_links.h"
#include "service/transfer/download_state_record.h"
#include "service/transfer/upload_status_item.h"

// The file server's upload sessions, as the upload-control commands list and steer them.
class UploadSessionControl {
 public:
  virtual ~UploadSessionControl() = default;
  // Copies of the rows, in the file server's order.
  virtual std::vector<UploadStatusItem> ListSessions() = 0;
  // The first session serving the user is disconnected; false when none serves it.
  virtual bool DisconnectUser(uint32_t uid) = 0;
  // The first session serving the user gets the send limit (bytes per second); false when none
  // serves it.
  virtual bool SetUserSpeedLimit(uint32_t uid, uint32_t bytesPerSecond) = 0;
  // Every session serving the user is disconnected and, for seconds above 0, the user's
  // admissions are refused for that long (the user interface's "may not download from me for N
  // seconds").
  virtual void DenyUser(uint32_t uid, int32_t seconds) = 0;
};

// The upload queue, as the upload-control commands list and steer it.
class UploadQueueControl {
 public:
  virtual ~UploadQueueControl() = default;
  // Copies of the entries, in the queue's order.
  virtual std::vector<UploadStatusItem> ListEntries() = 0;
  virtual void MoveToFront(uint32_t uid) = 0;
  virtual void MoveToBack(uint32_t uid) = 0;
  virtual void Kick(uint32_t uid) = 0;
};

// The file server's limits that take effect at once.
class FileServerLimits {
 public:
  virtual ~FileServerLimits() = default;
  virtual void SetMaxConnection(uint32_t sessions) = 0;
  virtual void SetDownloadMaxSize(uint32_t size) = 0;
  virtual void SetFileLimit(uint32_t files) = 0;
};

// The download manager, as the download commands drive it.
class DownloadControl {
 public:
  virtual ~DownloadControl() = default;
  // A download the desktop program asked for: the same fields as one the heartbeat server pushes.
  virtual void AddTask(const PushedDownload& request) = 0;
  // Stops and removes the task of that local path; false when there is no such task.
  virtual bool StopTask(const std::string& localPath, bool deleteFiles) = 0;
  // Runs read over the last published snapshot of changed task states, holding it meanwhile.
  virtual void ReadSnapshot(const std::function<void(const std::vector<DownloadStateRecord>&)>& read) = 0;
};

// The share manager's last scan for forbidden file names, as the own status reports it.
class BadFileCount {
 public:
  virtual ~BadFileCount() = default;
  // "BadFileNum" from the last scan of the shares; empty when it found none.
  virtual std::string BadFileNumText() = 0;
};
