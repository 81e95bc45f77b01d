#pragma once
// The download tasks (filled in with the transfer engine).

class DownloadManager {
 public:
  DownloadManager() = default;
  virtual ~DownloadManager() = default;
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static DownloadManager* GetInstance();
};

// The instance every part of the service uses; set by start-up.
extern DownloadManager* g_downloadManager;
