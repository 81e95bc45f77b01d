#pragma once
// The one live command link to the desktop program's bridge, after its cookie frame was checked.
// The command workers read one length frame per command (a 32-bit little-endian length from 1 to
// 16 MiB, then the text and its terminating zero byte) and run it (command_workers.h); an answer
// goes out at once from the thread that made it when nothing waits before it, else the writer
// sends the queued answers and notices, each as one frame. The answers to commands that came in
// one read are held in the socket (TCP_CORK) until the last of them is made, so they leave in one
// segment and the bridge reads them with one wake-up. A read or write failure, or the
// bridge closing the link, takes the link down at once and asks the server to close the session:
// texts pushed from then on wait in the pending list instead of being queued on a dead link.
// A program that reads slowly keeps its link, however slowly it reads: what waits for it is
// bounded (answer_queue.h: state answers merged, other texts beyond kMaxQueuedBytes dropped and
// counted on the console once the queue has drained).
//
// Threads: the command workers, the writer; the server's listener closes and deletes the session.
// Locks: the outgoing lock guards the outgoing queue; the state lock guards the close request;
// neither is held while another lock is taken or while a socket is used.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "common/net/unique_fd.h"
#include "platform/clock.h"
#include "service/command/answer_queue.h"
#include "service/command/command_table.h"
#include "service/command/command_workers.h"

class AdminSession final : public CommandReply {
 public:
  // The most bytes queued for sending; one text larger than that still goes alone.
  static constexpr size_t kMaxQueuedBytes = 16u << 20;

  AdminSession(net::UniqueFd link, const CommandTable& commands, const platform::Clock& clock);
  // Close() first; the destructor closes a session left running only as a last resort.
  ~AdminSession() override;
  AdminSession(const AdminSession&) = delete;
  AdminSession& operator=(const AdminSession&) = delete;

  // Starts the workers and the writer; the link is up from here on. Throws std::system_error when
  // a thread cannot be made.
  void Start();
  // Queues one text (a notice or an answer) for the writer; never waits on the network. A text
  // that would take the queue past kMaxQueuedBytes is dropped (a state answer merges instead).
  void Send(const std::string& text) override;
  bool IsLinkUp() const { return linkUp_.load(); }

  // Takes the link down and wakes WaitCloseRequested.
  void RequestClose();
  // Returns once a close was requested or keepRunning turned false.
  void WaitCloseRequested(const std::atomic<bool>& keepRunning);
  // Stops the workers and the writer and waits for them; the socket closes.
  void Close();

 private:
  void WriteLoop();
  // The texts dropped since the last call; the outgoing lock held.
  AnswerQueue::Drops TakeDropsLocked();
  // The console line for the texts dropped, once the queue has drained; no lock held.
  void ReportDrops(const AnswerQueue::Drops& drops);
  // Corks (hold) or uncorks the link; on the workers' reader.
  void HoldAnswers(bool hold);
  // Waits for the link and reads what it holds, up to size bytes; 0 when the link failed, closed
  // or is being closed.
  size_t ReadSome(char* buffer, size_t size);

  net::UniqueFd link_;
  const platform::Clock& clock_;
  std::atomic<bool> running_{true};
  std::atomic<bool> linkUp_{false};

  std::mutex stateLock_;
  std::condition_variable stateChanged_;
  bool closeRequested_ = false;

  std::mutex outgoingLock_;
  std::condition_variable outgoingReady_;
  AnswerQueue outgoing_{kMaxQueuedBytes};
  bool writing_ = false;   // a frame is going out (the writer's, or one Send offers at once)
  bool dropping_ = false;  // texts are being dropped and the count is not written yet

  CommandWorkers workers_;
  std::thread writer_;
};
