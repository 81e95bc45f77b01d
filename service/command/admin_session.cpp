#include "service/command/admin_session.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <utility>

#include "common/log.h"
#include "common/net/net_io.h"
#include "platform/thread_name.h"
#include "service/command/command_frames.h"

AdminSession::AdminSession(net::UniqueFd link, const CommandTable& commands, const platform::Clock& clock)
    : link_(std::move(link)),
      clock_(clock),
      workers_(
          commands, *this, [this](char* buffer, size_t size) { return ReadSome(buffer, size); },
          [this] { RequestClose(); }, [this](bool hold) { HoldAnswers(hold); }) {}

AdminSession::~AdminSession() { Close(); }

void AdminSession::Start() {
  linkUp_ = true;
  writer_ = std::thread(&AdminSession::WriteLoop, this);
  workers_.Start();
}

void AdminSession::Send(const std::string& text) {
  if (!linkUp_.load()) return;
  std::unique_lock<std::mutex> guard(outgoingLock_);
  if (outgoing_.Empty() && !writing_ && running_) {
    // With nothing before it, the frame is offered to the socket from this thread (one try that
    // never waits) instead of waking the writer; what the socket does not take goes to the writer.
    writing_ = true;
    const AnswerQueue::Drops drops = TakeDropsLocked();
    guard.unlock();
    ReportDrops(drops);
    std::string frame = FrameText(text);
    const ssize_t sent = ::send(link_.Get(), frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    guard.lock();
    writing_ = false;
    if (sent > 0) frame.erase(0, static_cast<size_t>(sent));
    // Frames queued meanwhile go after its rest.
    outgoing_.PushRest(std::move(frame));
    if (outgoing_.Empty()) return;
  } else if (!outgoing_.Push(text) && !dropping_) {
    // Said once a time the program falls behind; the count follows once it has caught up.
    dropping_ = true;
    const size_t waiting = outgoing_.Bytes();
    guard.unlock();
    LogCountedPrintf("AdminSession: the desktop program reads slowly (%zu bytes wait); answers beyond that are dropped",
                     waiting);
    return;
  }
  guard.unlock();
  outgoingReady_.notify_one();
}

void AdminSession::RequestClose() {
  linkUp_ = false;
  {
    std::lock_guard<std::mutex> guard(stateLock_);
    closeRequested_ = true;
  }
  stateChanged_.notify_all();
}

void AdminSession::WaitCloseRequested(const std::atomic<bool>& keepRunning) {
  // Whoever clears keepRunning asks for the close as well, which wakes this wait.
  std::unique_lock<std::mutex> guard(stateLock_);
  stateChanged_.wait(guard, [&] { return closeRequested_ || !keepRunning.load(); });
}

void AdminSession::Close() {
  linkUp_ = false;
  running_ = false;
  // The worker that reads waits without looking at the flag: the shutdown ends its wait.
  if (link_.IsValid()) ::shutdown(link_.Get(), SHUT_RDWR);
  {
    std::lock_guard<std::mutex> guard(outgoingLock_);
    outgoingReady_.notify_all();
  }
  if (writer_.joinable()) writer_.join();
  workers_.Stop();
  link_.Close();
  AnswerQueue::Drops drops;
  {
    std::lock_guard<std::mutex> guard(outgoingLock_);
    outgoing_.Clear();
    drops = TakeDropsLocked();
  }
  ReportDrops(drops);
}

void AdminSession::HoldAnswers(bool hold) {
  // While corked the socket keeps what is written; uncorking sends it at once, together.
  const int cork = hold ? 1 : 0;
  ::setsockopt(link_.Get(), IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
}

size_t AdminSession::ReadSome(char* buffer, size_t size) {
  for (;;) {
    // The link has been drained before each call, so it is waited for first, then read. Only
    // Close's shutdown (or the bridge) ends the wait.
    if (net::WaitReady(link_.Get(), POLLIN, net::Deadline::OnClockWoken(clock_, -1), &running_) <= 0) return 0;
    const ssize_t n = ::recv(link_.Get(), buffer, size, MSG_DONTWAIT);
    if (n > 0) return static_cast<size_t>(n);
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return 0;
  }
}

void AdminSession::WriteLoop() {
  platform::NameThisThread("cmd-write");
  for (;;) {
    std::string frame;
    AnswerQueue::Drops drops;
    {
      std::unique_lock<std::mutex> guard(outgoingLock_);
      outgoingReady_.wait(guard, [this] { return !running_ || (!outgoing_.Empty() && !writing_); });
      if (!running_) return;
      frame = outgoing_.PopFront();
      if (outgoing_.Empty()) drops = TakeDropsLocked();
      writing_ = true;
    }
    ReportDrops(drops);
    // However long the program takes to read, the frame waits for it; only Close ends the wait.
    const bool sent =
        net::SendAll(link_.Get(), frame.data(), frame.size(), net::Deadline::OnClockWoken(clock_, -1), &running_);
    {
      std::lock_guard<std::mutex> guard(outgoingLock_);
      writing_ = false;
    }
    if (!sent) {
      RequestClose();
      return;
    }
  }
}

AnswerQueue::Drops AdminSession::TakeDropsLocked() {
  const AnswerQueue::Drops drops = outgoing_.TakeDrops();
  if (drops.count != 0) dropping_ = false;
  return drops;
}

void AdminSession::ReportDrops(const AnswerQueue::Drops& drops) {
  if (drops.count == 0) return;
  LogCountedPrintf("AdminSession: the desktop program reads slowly: %llu answers to it (%llu bytes) were dropped",
                   static_cast<unsigned long long>(drops.count), static_cast<unsigned long long>(drops.bytes));
}
