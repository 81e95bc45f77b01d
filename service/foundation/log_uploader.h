#pragma once
// Uploads the friend, download and NAT logs to the log server (filled in with the log uploads).

class LogUploader {
 public:
  LogUploader() = default;
  virtual ~LogUploader() = default;
  LogUploader(const LogUploader&) = delete;
  LogUploader& operator=(const LogUploader&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static LogUploader* GetInstance();
};

// The instance every part of the service uses; set by start-up.
extern LogUploader* g_logUploader;
