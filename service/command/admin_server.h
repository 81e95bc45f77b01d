#pragma once
// The local command server on "AdminPort", serving the user interface (filled in with the
// command server). Start-up starts it before the later managers exist: a command that needs one
// of them waits for WaitManagersCreated or is refused.
//
// Texts for a user interface that is not connected wait in a bounded pending list: at most
// kMaxPendingTexts texts and kMaxPendingBytes bytes, the oldest dropped first (the drops are
// counted in one log line when the list is next handed over), so no peer can grow the service
// without end by sending chats while nobody reads them.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "service/foundation/ui_sink.h"
#include "service/node/node_links.h"

class AdminServer final : public NodeUserInterface {
 public:
  static constexpr size_t kMaxPendingTexts = 1000;
  static constexpr size_t kMaxPendingBytes = 1 << 20;
  // A text holding a secret waits at most this long (clock time) for a user interface.
  static constexpr int64_t kMemoryOnlyKeepMs = 60000;

  AdminServer() = default;
  ~AdminServer() override;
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
  // holding a secret, such as a recovered password) waits in memory only, is never written to
  // disk, and leaves the list once handed over or after kMemoryOnlyKeepMs.
  bool SendToUI(std::string text, UiKeeping keeping) override;
  using UiSink::SendToUI;
  // No user interface connects yet: action runs, told so, with the session lock held.
  void WithSessionLock(const std::function<void(bool connected)>& action) override;
  // The texts waiting for a user interface, oldest first.
  std::vector<std::string> PendingTexts();
  // The pending texts that may be written to the pending file, oldest first.
  std::vector<std::string> StorablePendingTexts();
  // Hands the pending texts over to a user interface that connected, oldest first: the list is
  // empty afterwards.
  std::vector<std::string> TakePendingTexts();

 private:
  struct Pending {
    std::string text;
    UiKeeping keeping;
    int64_t queuedMs;
  };

  // Under lock_: removes the secrets that waited too long.
  void DropExpiredLocked();
  // Under lock_: the one line counting the texts dropped since the last report.
  void ReportDropsLocked();

  std::recursive_mutex sessionLock_;
  std::mutex lock_;  // guards the fields below
  std::condition_variable managersCreatedChanged_;
  bool managersCreated_ = false;
  std::deque<Pending> pending_;
  size_t pendingBytes_ = 0;
  uint64_t dropped_ = 0;
};
