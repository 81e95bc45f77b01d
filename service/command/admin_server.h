#pragma once
// The local command server: the service's end of the desktop program's command link, and the one
// door through which every part of the service pushes a notice to the desktop program
// (SendToUI).
//
// It listens on 127.0.0.1 at "AdminPort" and serves one link at a time (a second client waits in
// the listen backlog until the first link has closed). A port that another program holds at
// start is named in a console line with the holder's user, where the kernel tells it, and tried
// again every kPortRetryMs (clock time) until it is free. A link must first send the cookie frame
// (common/admin_cookie.h: a secret made at Start and kept in a file of mode 0600 in the program
// folder); a link whose first frame is anything else, or that does not send it within
// kAuthTimeoutMs, is closed unserved. New links are read side by side (link_admission.h), so a
// silent one holds no other back. A known link becomes an AdminSession whose workers read and run
// the commands of the command table.
//
// A notice that finds no live link waits in the bounded pending list (pending_ui_list.h) and in
// ".\Chat\uimsg.xml" (pending_ui_file.h), so it survives a restart of the service; the pending
// texts are sent kFlushDelayMs (clock time) after the next link was accepted, oldest first, each
// once. Then the contact list goes to the heartbeat server and a downloaded new version is
// announced.
//
// Lock order: the server lock before the pending lock, never the reverse. The server lock guards
// the current session and every choice between sending a text at once and keeping it; the
// pending lock guards the pending list and the writing of the pending file. The listener lock is
// taken alone.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/net/unique_fd.h"
#include "platform/clock.h"
#include "service/command/command_links.h"
#include "service/command/command_table.h"
#include "service/command/pending_ui_list.h"
#include "service/node/node_links.h"

class AdminSession;
class ConfigStore;
class LinkAdmission;

class AdminServer : public NodeUserInterface {
 public:
  static constexpr size_t kMaxPendingTexts = PendingUiList::kMaxTexts;
  static constexpr size_t kMaxPendingBytes = PendingUiList::kMaxBytes;
  static constexpr int64_t kMemoryOnlyKeepMs = PendingUiList::kMemoryOnlyKeepMs;
  static constexpr int64_t kFlushDelayMs = 2000;
  static constexpr int64_t kAuthTimeoutMs = 5000;
  static constexpr int64_t kPortRetryMs = 5000;

  // Loads the texts of the pending file of programDir (GBK). Starts no thread. The table is read
  // by the workers and must outlive the server.
  // clock: the time of admissions, flushes and the pending texts; it outlives the server.
  AdminServer(ConfigStore& config, AdminServerLinks& links, const CommandTable& commands, std::string programDir,
              platform::Clock& clock);
  ~AdminServer() override;
  AdminServer(const AdminServer&) = delete;
  AdminServer& operator=(const AdminServer&) = delete;

  // Makes the cookie, binds 127.0.0.1 at "AdminPort" (0: a port the system picks) and starts the
  // listener. False, with a console line, when the cookie cannot be stored or the port not bound;
  // the rest of the service runs on without a command link. A port held by another program is
  // taken by the listener as soon as it is free (false until then).
  bool Start();
  // Ends the listener and the current link and waits for their threads; the pending texts stay
  // in the pending file. Called on a command worker (a stop set off by a command) it only asks
  // for the end and returns, since the listener waits for that very worker.
  void Stop();
  // The port listened on; 0 before Start and while another program holds it.
  uint16_t Port() const { return port_.load(); }

  // Start-up calls this once every manager exists; commands that need one wait for it.
  void MarkManagersCreated();
  bool ManagersCreated();
  // Waits up to timeoutMs of real time; true when the managers exist.
  bool WaitManagersCreated(int64_t timeoutMs);

  // Hands a text to the desktop program: queued on the live link (true), else kept pending
  // (false). Never waits on the network. MemoryOnly texts (holding a secret, such as a recovered
  // password) are never written to the pending file.
  bool SendToUI(std::string text, UiKeeping keeping) override;
  using UiSink::SendToUI;
  // Queues a text on the live link only; false (and the text dropped) when there is none.
  bool SendToLinkOnly(const std::string& text);
  // Runs action under the server lock, telling it whether a live link exists.
  void WithSessionLock(const std::function<void(bool connected)>& action) override;

  // The texts waiting for a desktop program, oldest first; StorablePendingTexts leaves out the
  // MemoryOnly ones (what the pending file holds).
  std::vector<std::string> PendingTexts();
  std::vector<std::string> StorablePendingTexts();

 private:
  void ListenLoop();
  // Binds and listens on configuredPort_; 0, or the errno of the step that failed.
  int Listen();
  // Until the port is listened on, tries it again every kPortRetryMs; false once stopped first.
  bool WaitForPort();
  // Accepts every connection waiting on the listener; each has kAuthTimeoutMs for its cookie.
  void AcceptWaiting(LinkAdmission& admission);
  void Serve(net::UniqueFd link);
  // Sends the pending texts on the live link, oldest first, and rewrites the pending file.
  void FlushPending();
  // Under the pending lock.
  void SavePendingLocked();

  ConfigStore& config_;
  AdminServerLinks& links_;
  const CommandTable& commands_;
  const std::string programDir_;
  platform::Clock& clock_;

  std::mutex serverLock_;
  std::shared_ptr<AdminSession> current_;  // under serverLock_
  std::mutex pendingLock_;
  PendingUiList pending_;  // under pendingLock_

  std::string cookie_;
  uint16_t configuredPort_ = 0;
  std::mutex listenerLock_;  // guards listener_ while the listen thread may still take the port
  net::UniqueFd listener_;
  std::atomic<uint16_t> port_{0};
  std::atomic<bool> running_{false};
  std::thread listenThread_;

  std::mutex managersLock_;  // guards managersCreated_
  std::condition_variable managersCreatedChanged_;
  bool managersCreated_ = false;
};
