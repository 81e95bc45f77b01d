#pragma once
// Peers waiting to download from this node (filled in with the transfer engine).

#include <cstdint>

#include "service/node/node_links.h"

class UploadQueue final : public NodeUploads {
 public:
  UploadQueue() = default;
  UploadQueue(const UploadQueue&) = delete;
  UploadQueue& operator=(const UploadQueue&) = delete;

  // Starts the upload-queue thread.
  void StartThread();
  // Ends the thread.
  void Stop();

  // NodeUploads
  void RemoveUser(uint32_t uid) override;
};
