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

  // How a text may wait for an absent user interface.
  enum class Keeping { MayStore, MemoryOnly };

  // Hands a text to the user interface. No user interface connects yet, so the text joins the
  // pending list and the result is false; callers never wait for it. A MemoryOnly text (one
  // holding a secret, such as a recovered password) waits in memory and is never written to disk.
  bool SendToUI(std::string text, Keeping keeping = Keeping::MayStore);
  // The texts waiting for a user interface, oldest first.
  std::vector<std::string> PendingTexts();
  // The pending texts that may be written to the pending file, oldest first.
  std::vector<std::string> StorablePendingTexts();

 private:
  std::mutex lock_;
  std::vector<std::string> pending_;
  std::vector<Keeping> pendingKeeping_;  // one per pending text
};

// The instance every part of the service uses; set by start-up.
extern AdminServer* g_adminServer;
