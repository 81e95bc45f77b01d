#pragma once
// The file server on "VornPort" (filled in with the transfer engine).

class FileServer {
 public:
  FileServer() = default;
  virtual ~FileServer() = default;
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static FileServer* GetInstance();

  // Starts the accept thread and the service thread.
  void Start();
};

// The instance every part of the service uses; set by start-up.
extern FileServer* g_fileServer;
