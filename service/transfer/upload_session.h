#pragma once
// One downloading peer served over one TCP link: made by the file server's listener for an
// accepted connection, or by the file server when this node connects back to a downloader.
//
// The downloader identifies itself (CLIENT_INFO: its admission code and its user id); only a
// peer the upload queue admitted, presenting the code of its admission, is accepted, and nothing
// is served before that. A connection the file server accepted becomes a session only once
// admitted (the file server's waiter reads its CLIENT_INFO); one this node opens back to a
// downloader reads it here. Then each REQUEST_FILE opens a shared file through the confined share
// table (FILE_SIZE, or ERROR 1/2 once the session's file or byte allowance is used up, ERROR 6
// for a file that is not shared), and each REQUEST_BLOCKS sends its blocks under the session's
// send limit, on the session's own thread straight from the file (a block the file no longer
// holds when it goes out breaks the link; the downloader asks again). Every opened file gets a
// record in "report.txt"; every finished file a usage line and the points for the bytes sent.
//
// States: 0 idle, 4 transferring, 5 close requested, 6 closing (close thread), 7 closed. A
// session never leaves 5, 6 or 7 except forward; the file server deletes it in 7.
//
// Threads: frames are handled (and blocks sent) on the connection's reader thread; a link error may be reported on
// the writer thread; the file server's threads and the commands call RequestClose, StartClose,
// Disconnect and GetStatus. Locks, in order: the file server's lock, then fileLock_ (the open
// file and the counters), then stateLock_, then statusLock_; the file server's lock is never
// taken around fileLock_, and no session code takes the file server's lock (the CLIENT_INFO
// check) while it holds a lock of its own.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/critical_section.h"
#include "service/messages/framed_connection.h"
#include "service/transfer/block_reader.h"
#include "service/transfer/serve_record.h"
#include "service/transfer/transfer_frame.h"
#include "service/transfer/upload_links.h"
#include "service/transfer/upload_status_item.h"

// The limits a session copies from the file server when it is made.
struct UploadAllowance {
  uint32_t fileLimit = 0;        // files (an opened and finished file counts two)
  uint32_t downloadMaxSize = 0;  // megabytes
  uint32_t limitBps = 0;         // send limit in bytes per second; 0: no limit
};

class UploadSession final : public FramedConnection {
 public:
  // A session only moves forward through these; the numbers are those of the status texts.
  enum class State : int32_t { kIdle = 0, kTransferring = 4, kCloseRequested = 5, kClosing = 6, kClosed = 7 };

  // The records of the files served go to report.
  UploadSession(const UploadLinks& links, UploadAdmissions& admissions, ServeReport& report,
                const UploadAllowance& allowance);
  ~UploadSession() override;

  int OnEvent(int code) override;

  // To 5 unless already 5, 6 or 7; a node that keeps its mapping open by heartbeats sends one.
  void RequestClose();
  // From 5 to 6 and the close thread starts; false in any other state.
  bool StartClose();
  bool IsClosed() const { return state_.load() == State::kClosed; }
  State GetState() const { return state_.load(); }
  // ERROR 6 "服务器主动断开连接", then RequestClose (the operator's KILLUSER).
  void Disconnect();
  // An ERROR frame with the code and text under the send limit, then RequestClose.
  void SendError(uint32_t code, const std::string& text);

  // The send rate in bytes per second: the last closed window's, else the running window's.
  uint32_t GetSpeed();
  UploadStatusItem GetStatus();
  uint32_t PeerUid() const { return peerUid_.load(); }
  time_t Started() const { return started_; }
  // The file server admitted the session for the user (under its lock).
  void MarkAdmitted(uint32_t uid);
  bool IsAdmitted() const { return admitted_.load(); }
  // For a connection admitted before it became a session: ACCEPT, then the link's threads.
  bool StartAdmitted();

 private:
  // The reader's frames go through here, sent on the calling thread; a closing session sends none.
  class BlockSender final : public BlockFrameSink {
   public:
    explicit BlockSender(UploadSession& session) : session_(session) {}
    bool SendBlockFrame(const char* head, int fd, uint64_t offset, uint32_t count, uint32_t zeroTail,
                        bool last) override;

   private:
    UploadSession& session_;
  };

  bool IsClosing() const { return state_.load() >= State::kCloseRequested; }
  void QueueFrame(TransferFrameType type);
  void HandleFrame(const char* data, uint32_t length);
  void CheckClient(uint32_t code, uint32_t uid);
  void OnRequestFile(const std::string& path);
  void OnRequestBlocks(uint32_t first, uint32_t last);
  bool OpenFile(const std::string& path);
  // Ends the current file: usage line, counters, points, file closed. Under fileLock_.
  void FinishFile();
  void CloseThread();
  void ReportUsage();
  bool IsOwnUser(uint32_t uid);
  void SetFileName(const std::string& path);

  const UploadLinks& links_;
  UploadAdmissions& admissions_;
  ServeReport& report_;
  const uint32_t fileAllowance_;
  const uint32_t sizeAllowance_;
  const time_t started_;

  CriticalSection stateLock_;
  std::atomic<State> state_{State::kIdle};

  std::atomic<bool> admitted_{false};

  std::mutex fileLock_;  // guards the fields below
  BlockSender blockSender_{*this};
  BlockReader reader_;
  uint32_t files_ = 0;
  std::string requestedPath_;
  std::string usageLog_;
  uint64_t uncredited_ = 0;  // bytes sent that have not made a whole megabyte of points yet

  std::atomic<uint32_t> peerUid_{0};
  std::atomic<uint32_t> kilobytes_{0};  // of finished files
  std::atomic<uint64_t> fileBytes_{0};  // sent of the current file
  std::mutex statusLock_;
  std::string fileName_;  // the local path of the file opened last

  std::thread closeThread_;
};
