#pragma once
// The connections to the peer port that have not been admitted yet. One thread waits on all of
// them (epoll) and reads their frames without blocking, handing each whole frame to the owner,
// which admits the connection (it takes the socket over), refuses it or lets it wait on. None of
// them costs a thread of its own, and none counts as a session of the file server.
//
// A waiting connection is closed when it ends, when its frame is longer than any a downloader
// sends before its admission (kMaxFrame), when kAdmitMs of the clock have passed since it came
// without an admission, and, while kMaxWaiting connections wait, to make room for a new one (the
// one that has waited longest goes: a downloader identifies itself at once, so only a connection
// that does not lingers).
//
// Threads: Add from the listener, frames handed to the owner on the waiter's own thread. Locks:
// the incoming lock guards the connections handed over and not yet taken by the thread, and is
// never held while a frame is handled; everything else belongs to the thread.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "service/messages/net_socket.h"

class AdmissionWaiter {
 public:
  static constexpr size_t kMaxWaiting = 64;
  static constexpr int64_t kAdmitMs = 10000;
  static constexpr uint32_t kMaxFrame = 4096;
  // While connections wait, the clock is looked at least this often (real time), so that a clock
  // a test steps closes them as soon as it passes their time.
  static constexpr int kClockLookMs = 50;

  enum class Verdict {
    kWait,   // the frame changes nothing: the connection waits for its next frame
    kTaken,  // the owner took the socket over
    kClose,  // the connection is closed
  };
  // One whole frame (a length frame's payload) of a waiting connection.
  using FrameHandler = std::function<Verdict(NetSocket& socket, const char* frame, uint32_t length)>;

  AdmissionWaiter(platform::Clock& clock, FrameHandler handler);
  ~AdmissionWaiter();
  AdmissionWaiter(const AdmissionWaiter&) = delete;
  AdmissionWaiter& operator=(const AdmissionWaiter&) = delete;

  // Starts the thread; false when it could not start.
  bool Start();
  // Ends the thread and closes every waiting connection. Idempotent.
  void Stop();
  // Takes an accepted connection (its peer address read); closed at once when the waiter is not
  // running.
  void Add(std::unique_ptr<NetSocket> socket);
  // Connections waiting now, those handed over and not yet taken by the thread included.
  size_t Count() const { return count_.load(); }

 private:
  struct Waiting {
    std::unique_ptr<NetSocket> socket;
    uint64_t arrival = 0;  // order of arrival
    int64_t admitByMs = 0;
    uint8_t head[4] = {};
    uint32_t headRead = 0;
    std::vector<char> frame;  // the payload and a zero byte, once the head is read
    uint32_t frameRead = 0;
  };

  void Thread();
  // Moves the connections handed over into the thread's own set, closing the longest waiting
  // ones beyond kMaxWaiting.
  void TakeIncoming();
  // Reads what the connection has and hands on every whole frame; false when it is to go (closed,
  // or taken over by the owner).
  bool Serve(Waiting& waiting);
  void CloseExpired();
  void Drop(int fd);
  void Wake();

  platform::Clock& clock_;
  FrameHandler handler_;
  int epoll_ = -1;
  int wake_ = -1;  // an eventfd: a connection handed over, or the thread is to end
  std::atomic<bool> running_{false};
  std::atomic<size_t> count_{0};
  std::thread thread_;

  std::mutex incomingLock_;  // guards incoming_
  std::deque<std::unique_ptr<NetSocket>> incoming_;

  std::map<int, Waiting> waiting_;  // by handle; the thread's
  uint64_t arrivals_ = 0;           // the thread's
};
