#pragma once
// Peers waiting to download from this node (filled in with the transfer engine).

class UploadQueue {
 public:
  UploadQueue() = default;
  virtual ~UploadQueue() = default;
  UploadQueue(const UploadQueue&) = delete;
  UploadQueue& operator=(const UploadQueue&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static UploadQueue* GetInstance();

  // Starts the upload-queue thread.
  void StartThread();
};

// The instance every part of the service uses; set by start-up.
extern UploadQueue* g_uploadQueue;
