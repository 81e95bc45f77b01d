#pragma once
// The bridge's one client of the service's command server. It holds the instance lock (a lock
// file of its program folder, held for the life of the client, so no other program can take it
// by holding a port) while it lives, connects to the command port, polls the service's state
// every tick (1,000 ms of platform clock), delivers every answer as a window message, and after
// a loss tears the link down and connects again, sending "SockError" to the main window for
// every loss until SetExit.
//
// States: 6 new, 0 connecting, 1 connected, 2 lost, 3 tearing down, 4 torn down. Every decision
// on the state is taken under lock_ together with its change; no window message is sent and no
// wait is made while lock_ is held.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bridge/bridge_config_reader.h"
#include "bridge/bridge_connection.h"
#include "bridge/bridge_messages.h"
#include "bridge/reply_dispatcher.h"
#include "platform/named_mutex.h"

class AdminClient : public BridgeConnection {
 public:
  enum State : int {
    kConnecting = 0,
    kConnected = 1,
    kLost = 2,
    kTearingDown = 3,
    kTornDown = 4,
    kNew = 6,
  };

  static constexpr uint16_t kDefaultCommandPort = 30706;
  static constexpr int64_t kTickMs = 1000;
  static constexpr int64_t kConnectingWaitMs = 800;
  static constexpr int64_t kStartWaitMs = 500;
  // How long the poll thread pauses between steps once SetExit has been called (real time).
  static constexpr int kExitStepMs = 10;

  AdminClient(BridgeConfigReader& config, platform::Clock& clock);
  // Stops every thread of the client and closes its sockets.
  ~AdminClient() override;

  static constexpr char kInstanceMutex[] = "VornUI2VornSvr";

  // Takes the instance lock of programDir (GBK folder), starts connecting to the command port
  // read from its "config.xml", waits kStartWaitMs and starts the poll thread. 1, or -2 (the lock
  // file cannot be made), -3 (another client of that program folder holds the lock, or this one
  // started already).
  int Start(const std::string& programDir);
  // Writes one command (the text and a zero byte) as one frame; dropped while the link is down.
  void SendFrame(const std::string& text);
  // Writes several commands, each as its frame, in one write.
  void SendFrames(const std::vector<std::string>& texts);
  // Ends the client: no more "SockError"; returns once the link is torn down and the poll thread
  // has ended, also when the client never started. Sent messages for the calling thread's
  // windows are handled meanwhile, so an answer being delivered to them cannot hold it up.
  void SetExit();

  BridgeWindows& Windows() { return windows_; }
  int CurrentState() const { return state_; }
  // Poll ticks completed since start (each tick's work is done before its sleep begins).
  uint32_t TicksDone() const { return ticksDone_; }
  // The command port that a connection attempt would use now.
  uint16_t CommandPort();

  int OnEvent(int code, int argument) override;
  void SetState(int state) override;

 private:
  int Dispatch(int code);
  int DeliverReceived();
  void MarkConnected();
  void OnLinkLost();
  bool BeginTeardown();
  void Teardown();
  void ThreadRoutine();
  void SendPolls(uint32_t tick);
  void StartConnectAttempt(uint16_t port);
  void PollSleep(int64_t ms);
  bool IsDisconnectedLocked() const;

  BridgeConfigReader& config_;
  const BridgeMessageIds ids_;
  BridgeWindows windows_;
  const ReplyDispatcher dispatcher_{ids_, windows_};

  std::mutex lock_;
  std::atomic<int> state_{kNew};
  std::atomic<bool> exiting_{false};
  // Turns false with exiting_, so that the poll thread's sleeps end at once.
  std::atomic<bool> notExiting_{true};
  std::string programDir_;

  platform::NamedMutex instance_;
  std::atomic<bool> pollRunning_{false};
  std::thread pollThread_;
  std::thread teardownThread_;
  std::atomic<uint32_t> ticksDone_{0};
};
