#pragma once
// The threads of a command link, which read its commands and run them. One of them at a time
// reads the link (the reader) and runs each command it reads itself, so an answer goes out from
// the thread that read the command, with no hand-over between threads on the way.
//
// A slow command holds no other back: before the reader runs a command it arms a timer of
// handOverMs (real time), and a command that has not ended when the timer fires gives the reading
// up to the thread that waits on that timer (the watcher); once the slow command has ended, its
// thread waits for work again. A command that ends in time wakes nobody. Answers can therefore
// overtake each other. A command the table calls quick runs without the timer.
//
// The commands that came in one read of the link are answered together: while the reader runs
// one and another whole command already waits behind it, the answers are held (holdAnswers(true))
// and let go (holdAnswers(false)) once the last of them ran, before the link is read again, so
// that a batch of commands is answered with one write and the other side wakes once for it. A
// slow command among them holds the answers before it back by the hand-over time at most: the
// thread that reads on lets them go when it comes to read the link.
//
// At most kWorkers commands run at once, with one more thread reading: when no thread is left to
// take the reading over, the reader leaves a command to the first thread that comes free and
// reads on, so quick commands are still answered.
//
// Lock: lock_ guards the roles, the timer's arming and the commands that wait; it is never held
// while a command runs or the link is read.

#include <cstdint>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/net/length_frame_splitter.h"
#include "common/net/unique_fd.h"
#include "service/command/command_table.h"

class CommandWorkers {
 public:
  // Commands running at once, at most.
  static constexpr size_t kWorkers = 5;
  static constexpr size_t kThreads = kWorkers + 1;
  // How long a command may run before the reading goes on without it.
  static constexpr int kHandOverMs = 2;

  // Reads what the link holds, up to size bytes; 0 once the link failed, closed or is being
  // closed.
  using ReadLink = std::function<size_t(char* buffer, size_t size)>;
  // Told once, when the link ended or sent a frame that is not one.
  using LinkEnded = std::function<void()>;
  // Told true before the answers of several commands read together are made, false once they
  // are made (see above); called on the reader only, always in pairs.
  using HoldAnswers = std::function<void(bool hold)>;

  // Answers go to reply. No thread starts yet.
  CommandWorkers(const CommandTable& commands, CommandReply& reply, ReadLink read, LinkEnded ended,
                 HoldAnswers holdAnswers, int handOverMs = kHandOverMs);
  // Stop() first.
  ~CommandWorkers();
  CommandWorkers(const CommandWorkers&) = delete;
  CommandWorkers& operator=(const CommandWorkers&) = delete;

  // Starts the threads and returns once one reads the link and another watches the timer, so the
  // first command is run by the thread that reads it as every later one. Throws std::system_error when the timer or
  // a thread cannot be made (the threads that started have ended again).
  void Start();
  // Ends the threads (each after the command it runs) and waits for them; commands still waiting
  // are dropped. The link's read must return 0 by then (the caller shuts the link down first).
  // Never called on one of its own threads.
  void Stop();

  // True on a thread of some link's command workers.
  static bool OnWorkerThread();

 private:
  void Run(size_t index);
  // Reads and runs commands while this thread is the reader; returns (locked) once it is not.
  void Read(size_t index, std::unique_lock<std::mutex>& guard);
  // Waits on the timer; takes the reading over when a command outlives it. Returns locked.
  void Watch(size_t index, std::unique_lock<std::mutex>& guard);
  // Under lock_.
  void SetTimerLocked(int ms);
  // On the reader: tells holdAnswers_ when the holding changes.
  void SetHolding(bool hold);
  void RunCommand(const std::string& command);

  static constexpr size_t kNoReader = SIZE_MAX;

  const CommandTable& commands_;
  CommandReply& reply_;
  const ReadLink read_;
  const LinkEnded ended_;
  const HoldAnswers holdAnswers_;
  const int handOverMs_;

  net::UniqueFd timer_;  // the hand-over timer (timerfd)
  net::UniqueFd stop_;   // readable once Stop began (eventfd)

  std::mutex lock_;
  std::condition_variable idle_;
  // Told when a thread takes the reading or the watching (Start waits for both).
  std::condition_variable roles_;
  bool running_ = true;
  size_t reader_ = kNoReader;     // the thread that reads
  bool readerInCommand_ = false;  // the reader runs a command under the timer
  bool watched_ = false;          // a thread waits on the timer
  bool linkEnded_ = false;
  std::deque<std::string> waiting_;  // commands left for the first free thread

  // The reader's alone (handed on with the reading, under lock_).
  net::LengthFrameSplitter frames_;
  std::vector<char> chunk_;
  // The command after the one being run, taken out of frames_ to see whether one follows.
  std::string ahead_;
  bool haveAhead_ = false;
  bool holding_ = false;  // answers are held (holdAnswers_(true) was told last)

  std::vector<std::thread> threads_;
};
