/*
 * Sends every thread through one loop, Run, that picks its next job under lock_: a waiting
 * command, the reading, the watching, or sleep. Read takes frames from the splitter and runs them,
 * with the timer armed around a command that may be slow; Watch polls that timer and, on expiry,
 * becomes the reader by calling Read itself. The splitter, the command taken ahead and the holding
 * flag pass on with the reading, so a new reader continues where the old one stopped.
 */
#include "service/command/command_workers.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>
#include <utility>

#include "common/log.h"
#include "platform/thread_name.h"
#include "service/messages/length_frame.h"

namespace {

thread_local bool tOnWorker = false;

constexpr size_t kChunk = 64 * 1024;

}  // namespace

CommandWorkers::CommandWorkers(const CommandTable& commands, CommandReply& reply, ReadLink read, LinkEnded ended,
                               HoldAnswers holdAnswers, int handOverMs)
    : commands_(commands),
      reply_(reply),
      read_(std::move(read)),
      ended_(std::move(ended)),
      holdAnswers_(std::move(holdAnswers)),
      handOverMs_(handOverMs),
      frames_(kMaxFrameLength),
      chunk_(kChunk) {}

CommandWorkers::~CommandWorkers() { Stop(); }

bool CommandWorkers::OnWorkerThread() { return tOnWorker; }

void CommandWorkers::Start() {
  timer_ = net::UniqueFd(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK));
  stop_ = net::UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!timer_.IsValid() || !stop_.IsValid()) {
    throw std::system_error(errno, std::generic_category(), "command link timer");
  }
  try {
    for (size_t i = 0; i < kThreads; ++i) threads_.emplace_back(&CommandWorkers::Run, this, i);
  } catch (...) {
    Stop();
    throw;
  }
  // A link that ends at once sets reader_ back to kNoReader, so the wait also accepts linkEnded_;
  // otherwise Start could wait forever for a role nobody takes again.
  std::unique_lock<std::mutex> guard(lock_);
  roles_.wait(guard, [this] { return (reader_ != kNoReader && watched_) || linkEnded_ || !running_; });
}

// running_ changes under lock_ because Run holds that lock from its check until it sleeps, so no
// thread misses the wake-up. The watcher sleeps in poll instead and needs stop_, which is never
// read and so stays readable. A second call finds no threads to join.
void CommandWorkers::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    running_ = false;
  }
  idle_.notify_all();
  if (stop_.IsValid()) {
    const uint64_t one = 1;
    if (::write(stop_.Get(), &one, sizeof one) < 0) LogDebug("command link: the stop was not signalled");
  }
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
  std::lock_guard<std::mutex> guard(lock_);
  waiting_.clear();
}

// Splits the time into seconds and nanoseconds: 2 ms gives 0 s and 2,000,000 ns, while 0 gives
// zero in both, which disarms the timer.
void CommandWorkers::SetTimerLocked(int ms) {
  itimerspec spec{};
  spec.it_value.tv_sec = ms / 1000;
  spec.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  // Setting the timer, to a time or to none, also forgets an expiry nobody read yet.
  ::timerfd_settime(timer_.Get(), 0, &spec, nullptr);
}

void CommandWorkers::RunCommand(const std::string& command) {
  try {
    commands_.Dispatch(command, reply_);
  } catch (const std::exception& e) {
    LogPrintf("AdminSession: a command failed: %s", e.what());
  }
}

// Waiting commands come first, then the reading, then the watching, since a watcher is of use only
// to a reader. Each role is taken under lock_, so two threads cannot both get it. Once the link
// has ended, threads still run what waits and then sleep until Stop.
void CommandWorkers::Run(size_t index) {
  platform::NameThisThread("cmd-work-" + std::to_string(index));
  tOnWorker = true;
  std::unique_lock<std::mutex> guard(lock_);
  while (running_) {
    if (!waiting_.empty()) {
      const std::string command = std::move(waiting_.front());
      waiting_.pop_front();
      guard.unlock();
      RunCommand(command);
      guard.lock();
    } else if (reader_ == kNoReader && !linkEnded_) {
      reader_ = index;
      roles_.notify_all();
      Read(index, guard);
    } else if (!watched_ && !linkEnded_) {
      watched_ = true;
      roles_.notify_all();
      Watch(index, guard);
    } else {
      idle_.wait(guard);
    }
  }
}

// Passes on changes only. With A, B and C in one read, B behind A turns holding on, C behind B
// changes nothing, and the splitter running empty after C turns it off.
void CommandWorkers::SetHolding(bool hold) {
  if (holding_ == hold) return;
  holding_ = hold;
  if (holdAnswers_) holdAnswers_(hold);
}

void CommandWorkers::Read(size_t index, std::unique_lock<std::mutex>& guard) {
  while (running_ && reader_ == index) {
    guard.unlock();
    std::string command;
    net::LengthFrameSplitter::Next next = net::LengthFrameSplitter::Next::kFrame;
    if (haveAhead_) {
      command = std::move(ahead_);
      haveAhead_ = false;
    } else {
      next = frames_.Take(command);
    }
    if (next == net::LengthFrameSplitter::Next::kNeedMore) {
      // Every command read so far ran: their answers go out before the link is waited on.
      SetHolding(false);
      const size_t got = read_(chunk_.data(), chunk_.size());
      if (got > 0) {
        frames_.Feed(chunk_.data(), got);
        guard.lock();
        continue;
      }
      next = net::LengthFrameSplitter::Next::kBad;
    }
    if (next == net::LengthFrameSplitter::Next::kBad) {
      SetHolding(false);
      ended_();
      guard.lock();
      linkEnded_ = true;
      reader_ = kNoReader;
      roles_.notify_all();
      return;
    }
    // Another whole command came with this one: the answers wait for the last of them.
    haveAhead_ = frames_.Take(ahead_) == net::LengthFrameSplitter::Next::kFrame;
    if (haveAhead_) SetHolding(true);
    // The text ends at its terminating zero byte.
    const size_t end = command.find('\0');
    if (end != std::string::npos) command.resize(end);
    try {
      if (commands_.DispatchQuick(command, reply_)) {
        guard.lock();
        continue;
      }
    } catch (const std::exception& e) {
      LogPrintf("AdminSession: a command failed: %s", e.what());
      guard.lock();
      continue;
    }
    guard.lock();
    if (!watched_) {
      // Nobody could take the reading over: the command waits for a free thread.
      waiting_.push_back(std::move(command));
      idle_.notify_one();
      continue;
    }
    readerInCommand_ = true;
    SetTimerLocked(handOverMs_);
    guard.unlock();
    RunCommand(command);
    guard.lock();
    // After a hand-over, readerInCommand_ and the timer belong to the new reader, so this thread
    // must leave both alone.
    if (reader_ != index) return;  // the reading went on without this thread
    readerInCommand_ = false;
    // If the timer fired just as the command ended, this clears the expiry before the watcher gets
    // the lock, and the next command is not handed over too early.
    SetTimerLocked(0);
  }
}

void CommandWorkers::Watch(size_t index, std::unique_lock<std::mutex>& guard) {
  while (running_ && !linkEnded_) {
    guard.unlock();
    pollfd fds[2] = {{timer_.Get(), POLLIN, 0}, {stop_.Get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    guard.lock();
    if (ready < 0 && errno != EINTR) break;
    uint64_t expiries = 0;
    // The timer does not block, so after a wake-up by stop_ or a cleared expiry this read fails
    // and fired stays false.
    const bool fired = ::read(timer_.Get(), &expiries, sizeof expiries) == sizeof expiries && expiries > 0;
    if (fired && readerInCommand_ && running_) {
      // The reader's command outlived the timer: this thread reads on, another watches.
      readerInCommand_ = false;
      // Cleared before Read, so that another thread can take the watching meanwhile. The return
      // below then skips the final reset, which would wipe out that thread's claim.
      watched_ = false;
      reader_ = index;
      idle_.notify_one();
      Read(index, guard);
      return;
    }
  }
  watched_ = false;
}
