#pragma once
// The local command server on "AdminPort", serving the user interface (filled in with the
// command server). Start-up starts it before the later managers exist: a command that needs one
// of them waits for WaitManagersCreated or is refused.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "service/foundation/ui_sink.h"
#include "service/node/node_links.h"

class AdminServer final : public NodeUserInterface {
 public:
  AdminServer() = default;
  AdminServer(const AdminServer&) = delete;
  AdminServer& operator=(const AdminServer&) = delete;

  // Starts the listener thread.
  void Start();
  // Closes the listener and ends its threads.
  void Stop();

  // Start-up calls this once every manager exists.
  void MarkManagersCreated();
  bool ManagersCreated();
  // Waits up to timeoutMs of real time; true when the managers exist.
  bool WaitManagersCreated(int64_t timeoutMs);

  // Hands a text to the user interface. No user interface connects yet, so the text joins the
  // pending list and the result is false; callers never wait for it. A MemoryOnly text (one
  // holding a secret, such as a recovered password) waits in memory and is never written to disk.
  bool SendToUI(std::string text, UiKeeping keeping) override;
  using UiSink::SendToUI;
  // No user interface connects yet: action runs, told so, with the session lock held.
  void WithSessionLock(const std::function<void(bool connected)>& action) override;
  // The texts waiting for a user interface, oldest first.
  std::vector<std::string> PendingTexts();
  // The pending texts that may be written to the pending file, oldest first.
  std::vector<std::string> StorablePendingTexts();

 private:
  std::recursive_mutex sessionLock_;
  std::mutex lock_;  // guards the fields below
  std::condition_variable managersCreatedChanged_;
  bool managersCreated_ = false;
  std::vector<std::string> pending_;
  std::vector<UiKeeping> pendingKeeping_;  // one per pending text
};
