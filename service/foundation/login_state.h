#pragma once
// The log-in state: one word of the server directory that the peer node reads and sets and the user
// interface sees as "ONLINESTATE"; and the server directory's log-in as the peer node reaches it.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

constexpr uint32_t kLoginPending = 1;  // a log-in runs, or the user server timed out
constexpr uint32_t kLoginUserServerOnly = 0x100;
constexpr uint32_t kLoginDone = 0x80;  // the heartbeat server accepted the ticket
constexpr uint32_t kLoginHeartbeatLost = 0;

// The log-in state word, and a wait until it says the log-in is done: a change of the word wakes
// the waiters, so they never look at it on a timer.
class LoginStateWord {
 public:
  explicit LoginStateWord(uint32_t state) : state_(state) {}
  uint32_t Get() const { return state_.load(); }
  void Set(uint32_t state) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      state_.store(state);
    }
    changed_.notify_all();
  }
  // True once the log-in is done; false when keepRunning is false first (whoever clears it calls
  // Wake afterwards).
  bool WaitDone(const std::atomic<bool>& keepRunning) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [&] { return state_.load() == kLoginDone || !keepRunning.load(); });
    return keepRunning.load();
  }
  void Wake() {
    std::lock_guard<std::mutex> guard(lock_);
    changed_.notify_all();
  }

 private:
  std::atomic<uint32_t> state_;
  std::mutex lock_;
  std::condition_variable changed_;
};

// The log-in state of the server directory and the heartbeat log-in (the server directory
// implements it; the peer node's tests use a stand-in).
class NodeLogin {
 public:
  virtual ~NodeLogin() = default;
  virtual uint32_t GetLoginState() const = 0;
  virtual void SetLoginState(uint32_t state) = 0;
  // Returns once the log-in is done (true) or keepRunning is false (false); whoever clears the flag
  // calls WakeLoginWaiters afterwards.
  virtual bool WaitLoginDone(const std::atomic<bool>& keepRunning) = 0;
  virtual void WakeLoginWaiters() = 0;
  // Exchanges the card with the heartbeat server again; true when it was accepted.
  virtual bool LoginHeartServer() = 0;
  // The two search addresses of the server directory.
  virtual void GetSearchUrls(std::string& searchUrl, std::string& md5SearchUrl) = 0;
};
