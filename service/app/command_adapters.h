#pragma once
// The command server's view of the rest of the service: the file server's limits and sessions
// with the upload queue, and the download manager, each behind the command layer's interfaces.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "service/command/command_links.h"

class DownloadManager;
class FileServer;
class UploadQueue;

class UploadCommandsAdapter final : public UploadControl, public FileServerLimits {
 public:
  UploadCommandsAdapter(FileServer& server, UploadQueue& queue) : server_(server), queue_(queue) {}

  std::vector<UploadStatusRow> ListSessions() override;
  std::vector<UploadStatusRow> ListQueue() override;
  void MoveToFront(uint32_t uid) override;
  void MoveToBack(uint32_t uid) override;
  void Kick(uint32_t uid) override;
  bool DisconnectUser(uint32_t uid) override;
  void SetUserSpeedLimit(uint32_t uid, uint32_t bytesPerSecond) override;

  void SetMaxConnection(uint32_t sessions) override;
  void SetDownloadMaxSize(uint32_t size) override;
  void SetFileLimit(uint32_t files) override;

 private:
  FileServer& server_;
  UploadQueue& queue_;
};

class DownloadCommandsAdapter final : public DownloadControl {
 public:
  explicit DownloadCommandsAdapter(DownloadManager& downloads) : downloads_(downloads) {}

  void AddTask(const DownloadRequest& request) override;
  bool StopTask(const std::string& localPath, bool deleteFiles) override;
  void ReadSnapshot(const std::function<void(const std::vector<DownloadStateRecord>&)>& read) override;

 private:
  DownloadManager& downloads_;
};
