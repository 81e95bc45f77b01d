#pragma once
// The upload-control commands' view of the file server's sessions with the upload queue: two parts
// behind one command-layer interface, their rows turned into the command layer's.

#include <cstdint>
#include <string>
#include <vector>

#include "service/command/command_links.h"

class FileServer;
class UploadQueue;

class UploadCommandsAdapter final : public UploadControl {
 public:
  UploadCommandsAdapter(FileServer& server, UploadQueue& queue) : server_(server), queue_(queue) {}

  std::vector<UploadStatusRow> ListSessions() override;
  std::vector<UploadStatusRow> ListQueue() override;
  void MoveToFront(uint32_t uid) override;
  void MoveToBack(uint32_t uid) override;
  void Kick(uint32_t uid) override;
  bool DisconnectUser(uint32_t uid) override;
  void SetUserSpeedLimit(uint32_t uid, uint32_t bytesPerSecond) override;

 private:
  FileServer& server_;
  UploadQueue& queue_;
};
