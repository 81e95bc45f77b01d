#pragma once
// The addresses of the central servers and the log-ins to them (filled in with the server
// directory and the log-in).

class ServerDirectory {
 public:
  ServerDirectory() = default;
  virtual ~ServerDirectory() = default;
  ServerDirectory(const ServerDirectory&) = delete;
  ServerDirectory& operator=(const ServerDirectory&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static ServerDirectory* GetInstance();

  // Reads or downloads the server directory file.
  void Load();
  // Logs in to the user server, then to the heartbeat server; true when both succeeded.
  bool LoginAll();
};

// The instance every part of the service uses; set by start-up.
extern ServerDirectory* g_serverDirectory;
