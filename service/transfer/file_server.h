#pragma once
// The file server on "VornPort" (filled in with the transfer engine).

class FileServer final {
 public:
  FileServer() = default;
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;

  // Starts the accept thread and the service thread.
  void Start();
  // Closes the listener and ends both threads.
  void Stop();
};
