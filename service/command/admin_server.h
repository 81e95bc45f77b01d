#pragma once
// The local command server on "AdminPort", serving the user interface (filled in with the
// command server). Start-up starts it before the later managers exist: a command that needs one
// of them waits for WaitManagersCreated (service_lifecycle.h) or is refused.

#include <mutex>
#include <string>
#include <vector>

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

  // Hands a text to the user interface. No user interface connects yet, so the text joins the
  // pending list and the result is false; callers never wait for it.
  bool SendToUI(std::string text);
  // The texts waiting for a user interface, oldest first.
  std::vector<std::string> PendingTexts();

 private:
  std::mutex lock_;
  std::vector<std::string> pending_;
};

// The instance every part of the service uses; set by start-up.
extern AdminServer* g_adminServer;
