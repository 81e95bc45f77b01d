#pragma once
// The local command server on "AdminPort", serving the user interface (filled in with the
// command server). Start-up starts it before the later managers exist: a command that needs one
// of them waits for WaitManagersCreated (service_lifecycle.h) or is refused.

class AdminServer {
 public:
  AdminServer() = default;
  virtual ~AdminServer() = default;
  AdminServer(const AdminServer&) = delete;
  AdminServer& operator=(const AdminServer&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static AdminServer* GetInstance();

  // Starts the listener thread.
  void Start();
};

// The instance every part of the service uses; set by start-up.
extern AdminServer* g_adminServer;
