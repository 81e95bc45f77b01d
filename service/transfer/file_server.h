#pragma once
// The service's TCP server for peers that download from this node. It listens on "VornPort";
// an accepted connection waits (AdmissionWaiter, no thread of its own) until it presents a
// CLIENT_INFO with the admission code the upload queue gave its user, and only then becomes an
// UploadSession (as does every connection this node opens back to a downloader). Only admitted
// sessions count against MaxConnection, and a code admits one live session at a time: the
// user's newest (its earlier one is asked to close when it links again). The service
// thread closes idle and finished sessions, and sessions never admitted within the waiter's time.
// The server holds the four upload limits that each new session copies, and the admission codes.
//
// Lock order: lock_ (sessions and admissions) first, then a session's state lock; lock_ is never
// held while a session's file lock is taken; sessions are destroyed outside lock_. Limits are
// single words read and written whole.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "common/critical_section.h"
#include "service/messages/net_address.h"
#include "service/messages/net_socket.h"
#include "service/transfer/admission_table.h"
#include "service/transfer/admission_waiter.h"
#include "service/transfer/transfer_controls.h"
#include "service/transfer/upload_links.h"
#include "service/transfer/upload_session.h"
#include "service/transfer/upload_status_item.h"

class FileServer final : public UploadAdmissions, public FileServerLimits, public UploadSessionControl {
 public:
  static constexpr uint32_t kInitialMaxConnection = 15;
  static constexpr int64_t kServicePeriodMs = 5000;
  // A session without traffic for longer than this is closed.
  static constexpr int64_t kIdleSeconds = 60;
  // A session that has not been admitted after this long is closed.
  static constexpr int64_t kAdmitSeconds = AdmissionWaiter::kAdmitMs / 1000;

  explicit FileServer(const UploadLinks& links);
  ~FileServer() override;
  FileServer(const FileServer&) = delete;
  FileServer& operator=(const FileServer&) = delete;

  // Reads "LimitBPS", "MaxConnection", "DownloadMaxSize" and "FileLimit", listens on "VornPort"
  // (0: a port the system picks) on every interface and starts the listener and service
  // threads. False, with a console line, when the port cannot be listened on; the service thread
  // runs all the same (sessions opened back to downloaders still need it).
  bool Start();
  // Ends both threads and closes every session, waiting for each close thread. Idempotent.
  void Stop();
  // The port listened on; 0 before Start or when listening failed.
  uint16_t ListenPort() const { return listenPort_.load(); }

  // Appends the session; false when it is listed already.
  bool AddSession(const std::shared_ptr<UploadSession>& session);
  std::vector<UploadStatusItem> ListSessions() override;
  size_t SessionCount();
  // The first session serving the user gets ERROR 6 and closes; false when none serves it.
  bool DisconnectUser(uint32_t uid) override;
  // The first session serving the user sends at most that many bytes a second (0: no limit).
  bool SetUserSpeedLimit(uint32_t uid, uint32_t bytesPerSecond) override;
  // Disconnects every session of the user; for seconds above 0 its admissions are refused until
  // that many seconds of the clock have passed.
  void DenyUser(uint32_t uid, int32_t seconds) override;
  bool IsDenied(uint32_t uid);
  // Opens an upload session towards a downloader that listens for it, from any local port or
  // from the given one. Neither waits for the connection.
  bool ConnectBack(uint32_t hostIp, uint16_t port);
  bool ConnectBackFrom(const NetAddress& to, uint16_t localPort);

  // One pass of the service thread: idle sessions are asked to close, closed ones removed,
  // those whose close was asked start closing.
  void ServicePass();

  // UploadAdmissions.
  bool IsFull() override;
  uint32_t GetValidCode(uint32_t uid) override;
  bool AdmitSession(UploadSession& session, uint32_t uid, uint32_t code) override;

  // True when the user holds a valid admission with that code.
  bool IsAdmitted(uint32_t uid, uint32_t code);
  // Accepted connections that wait for their admission.
  size_t WaitingCount() const { return waiter_.Count(); }

  uint32_t MaxConnection() const { return maxConnection_.load(); }
  void SetMaxConnection(uint32_t value) override { maxConnection_.store(value); }
  uint32_t FileLimit() const { return fileLimit_.load(); }
  void SetFileLimit(uint32_t value) override { fileLimit_.store(value); }
  uint32_t DownloadMaxSize() const { return downloadMaxSize_.load(); }
  void SetDownloadMaxSize(uint32_t value) override { downloadMaxSize_.store(value); }
  uint32_t LimitBPS() const { return limitBps_.load(); }
  void SetLimitBPS(uint32_t value) { limitBps_.store(value); }

 private:
  std::shared_ptr<UploadSession> NewSession();
  // A frame of a connection that waits for its admission: a CLIENT_INFO admits it or refuses it,
  // a request before the admission refuses it.
  AdmissionWaiter::Verdict OnWaitingFrame(NetSocket& socket, const char* frame, uint32_t length);
  // The session of an admitted waiting connection: listed, ACCEPT queued, its threads started.
  bool AdmitWaiting(NetSocket& socket, uint32_t uid, uint32_t code);
  // Under lock_: whether the code admits the session (see AdmitSession); marks it admitted and
  // asks the user's earlier live session to close.
  bool AdmitLocked(UploadSession& session, uint32_t uid, uint32_t code);
  bool OpenListener();
  void ListenThread();
  void ServiceThread();
  // The pass of the service thread, or of Stop (force: every session closes now). The closed
  // sessions are handed out to be destroyed outside the lock.
  std::vector<std::shared_ptr<UploadSession>> Sweep(bool force);

  UploadLinks links_;
  ServeReport serveReport_;  // what the sessions served
  std::atomic<uint32_t> limitBps_{0};
  std::atomic<uint32_t> downloadMaxSize_{0};
  std::atomic<uint32_t> fileLimit_{0};
  std::atomic<uint32_t> maxConnection_{kInitialMaxConnection};

  CriticalSection lock_;  // guards the three fields below
  AdmissionTable admissions_;
  std::vector<std::shared_ptr<UploadSession>> sessions_;
  std::map<uint32_t, int64_t> deniedUntilMs_;  // user id -> end of the denial on the clock

  AdmissionWaiter waiter_;
  NetSocket listener_;
  std::atomic<uint16_t> listenPort_{0};
  std::atomic<bool> listenRunning_{false};
  std::atomic<bool> serviceRunning_{false};
  std::thread listenThread_;
  std::thread serviceThread_;
};
