#pragma once
// The two threads of a route through gateways. The passive accept thread waits on a listening
// socket for the peer's connection: a connection from any other address is closed, the first one
// from one of the peer's addresses becomes the link. The traversal connect thread connects to the
// peer from the listening port, up to 25 times a second apart (the peer connects towards this
// node at the same time, so that both gateways let the other side's packets in), to the target
// its source names at each try (a try without one connects nowhere); when every try failed, the
// route fails. Whichever thread gets a connection first hands it over; the other one
// ends.
//
// Stop joins both threads; it is never called on one of them (the hand-over calls into the
// link's owner, which must not stop the link from there).

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "service/messages/net_address.h"
#include "service/messages/net_socket.h"

// Where the route threads hand their connection.
class RouteEnd {
 public:
  virtual ~RouteEnd() = default;
  // The connection becomes the link, which then raises eventCode (connected or accepted).
  virtual void TakeConnection(NetSocket& socket, int eventCode) = 0;
  // Every traversal connect failed and no connection was accepted.
  virtual void RouteFailed() = 0;
};

class RouteThreads {
 public:
  static constexpr int kTraversalTries = 25;
  static constexpr int64_t kTraversalPauseMs = 1000;
  // Each connect waits this long (real time) for the peer.
  static constexpr int kConnectWaitMs = 1000;
  static constexpr int kAcceptRetryMs = 20;

  // Where a traversal connect goes; none while it is not known.
  using TargetSource = std::function<std::optional<NetAddress>()>;

  // The clock times the sockets' waits; it must outlive the routes.
  RouteThreads(RouteEnd& end, platform::Clock& clock) : end_(end), clock_(clock), listener_(clock) {}
  ~RouteThreads() { Stop(); }
  RouteThreads(const RouteThreads&) = delete;
  RouteThreads& operator=(const RouteThreads&) = delete;

  // Takes over a bound, listening socket and accepts from the allowed addresses (host order)
  // only. False when a thread runs already or cannot start.
  bool StartAccept(NetSocket& listener, std::vector<uint32_t> allowed);
  // Connects to the target from localPort (shared with the listener) until a connection is made,
  // the tries are used up or the accept thread got the peer first; then ends the accept thread.
  bool StartConnect(uint16_t localPort, TargetSource target);
  void Stop();

 private:
  void AcceptThread();
  void ConnectThread();
  // True for the first connection only.
  bool Claim() { return !linked_.exchange(true); }
  void StopAccept();

  RouteEnd& end_;
  platform::Clock& clock_;
  std::mutex lock_;  // guards the thread slots and stopped_ (never held while joining)
  bool stopped_ = false;
  NetSocket listener_;
  std::vector<uint32_t> allowed_;
  uint16_t localPort_ = 0;
  TargetSource target_;
  std::atomic<bool> linked_{false};
  std::atomic<bool> acceptRunning_{false};
  std::atomic<bool> connectRunning_{false};
  std::thread acceptThread_;
  std::thread connectThread_;
};

// Opens a TCP socket that shares its port with the route's other sockets and binds port (any
// address); false when that fails.
bool BindSharedPort(NetSocket& socket, uint16_t port);
