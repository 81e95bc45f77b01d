/*
 * Runs the accept and connect threads of one route and makes sure that at most one connection is
 * handed to the RouteEnd. Both threads compete through Claim, an atomic exchange on linked_, and
 * the loser hands over nothing. When the connect thread is done, it stops the accept thread and
 * then reports a failed route if nobody claimed it. Stop ends both threads from outside and bars
 * later starts.
 */
#include "service/transfer/route_threads.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "common/log.h"
#include "common/net/net_io.h"
#include "platform/network_adapters.h"
#include "platform/thread_name.h"
#include "service/messages/framed_connection.h"

namespace {

// The flag is raised before the thread exists, because the thread's loop tests it at once and
// would end if it still read false.
bool StartThread(std::thread& slot, std::atomic<bool>& running, void (RouteThreads::*fn)(), RouteThreads* self) {
  running.store(true);
  try {
    slot = std::thread(fn, self);
  } catch (const std::system_error&) {
    running.store(false);
    return false;
  }
  return true;
}

void JoinUnlessSelf(std::thread& thread) {
  if (!thread.joinable()) return;
  if (thread.get_id() == std::this_thread::get_id()) {
    LogLine("RouteThreads: a route thread cannot wait for itself");
    // A thread joining itself would deadlock, and destroying a std::thread that is still joinable
    // ends the process, so the handle is let go.
    thread.detach();
    return;
  }
  thread.join();
}

}  // namespace

bool BindSharedPort(NetSocket& socket, uint16_t port) {
  if (!socket.CreateTcp()) return false;
  // Bind sets SO_REUSEADDR; the port is shared with the route's listener besides.
  return socket.SharePort() == 0 && socket.Bind(port, nullptr) == 0;
}

bool RouteThreads::StartAccept(NetSocket& listener, std::vector<uint32_t> allowed) {
  std::lock_guard<std::mutex> guard(lock_);
  // A thread that has finished but was not joined is still joinable, so it blocks a second start
  // too. On this return the caller keeps its listener; past it the socket belongs to this object,
  // even when the thread cannot start.
  if (stopped_ || acceptThread_.joinable()) return false;
  listener_.Attach(listener.Detach());
  allowed_ = std::move(allowed);
  return StartThread(acceptThread_, acceptRunning_, &RouteThreads::AcceptThread, this);
}

bool RouteThreads::StartConnect(uint16_t localPort, TargetSource target) {
  std::lock_guard<std::mutex> guard(lock_);
  if (stopped_ || connectThread_.joinable()) return false;
  localPort_ = localPort;
  target_ = std::move(target);
  return StartThread(connectThread_, connectRunning_, &RouteThreads::ConnectThread, this);
}

// The threads are moved out under the lock and joined outside it, since the connect thread takes
// the same lock in StopAccept. Whoever moves a thread out joins it, so none is joined twice.
void RouteThreads::Stop() {
  std::thread accept;
  std::thread connect;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopped_ = true;
    acceptRunning_.store(false);
    connectRunning_.store(false);
    accept = std::move(acceptThread_);
    connect = std::move(connectThread_);
  }
  // The accept thread's wait ends with its listener, the connect thread's pause with the wake.
  listener_.ShutDown();
  clock_.Wake();
  // The connect thread goes first: it may itself be joining the accept thread, in which case the
  // local accept handle is empty. The listener is closed once neither thread can use it.
  JoinUnlessSelf(connect);
  JoinUnlessSelf(accept);
  listener_.Close();
}

// Called on the connect thread. Unlike Stop it leaves stopped_ and the connect thread's flag
// alone.
void RouteThreads::StopAccept() {
  std::thread accept;
  {
    std::lock_guard<std::mutex> guard(lock_);
    acceptRunning_.store(false);
    accept = std::move(acceptThread_);
  }
  listener_.ShutDown();
  JoinUnlessSelf(accept);
}

void RouteThreads::AcceptThread() {
  platform::NameThisThread("route-accept");
  while (acceptRunning_.load()) {
    // The stop shuts the listener down, which ends the wait.
    const int ready =
        net::WaitReady(listener_.Handle(), POLLIN, net::Deadline::OnClockWoken(clock_, -1), &acceptRunning_);
    if (ready <= 0) {
      // A failing wait returns at once, so the pause keeps the loop from spinning.
      if (ready < 0) std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptRetryMs));
      continue;
    }
    sockaddr_in from{};
    socklen_t length = sizeof(from);
    const int handle = ::accept4(listener_.Handle(), reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
    if (handle < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kAcceptRetryMs));
      continue;
    }
    NetSocket peer(clock_);
    peer.Attach(handle);
    const uint32_t ip = ntohl(from.sin_addr.s_addr);
    if (std::find(allowed_.begin(), allowed_.end(), ip) == allowed_.end()) {
      // Someone else found the port first: not the peer this route waits for.
      LogPrintf("A connection from %s refused: not the peer's address", platform::Ipv4ToText(ip).c_str());
      continue;
    }
    // The address was checked before the claim, so a stranger cannot use up the single claim. If
    // the connect thread claimed first, this connection is not handed over and the thread ends all
    // the same.
    if (Claim()) end_.TakeConnection(peer, FramedConnection::kAccepted);
    break;
  }
  listener_.Close();
}

void RouteThreads::ConnectThread() {
  platform::NameThisThread("route-connect");
  bool connected = false;
  for (int i = 0; i < kTraversalTries && connectRunning_.load() && !linked_.load(); ++i) {
    // The target is asked for at each try because it may become known later. A try without one
    // still counts and still pauses, so the two waits together last at most 25 times 2 seconds,
    // about 50 seconds.
    const std::optional<NetAddress> target = target_();
    NetSocket socket(clock_);
    if (target && BindSharedPort(socket, localPort_) &&
        net::ConnectWithDeadline(socket.Handle(), target->ToSockaddr(), net::Deadline::RealTime(kConnectWaitMs),
                                 &connectRunning_)) {
      if (Claim()) {
        end_.TakeConnection(socket, FramedConnection::kConnected);
        connected = true;
      }
      break;
    }
    socket.Close();
    if (!clock_.SleepUntilWoken(kTraversalPauseMs, connectRunning_)) break;
  }
  // The peer's connection came in, or the tries are over: the accept thread ends too.
  const bool stopping = !connectRunning_.load();
  StopAccept();
  // The accept thread has been joined before this claim, so a connection it took at the last
  // moment is already counted. A stop is not reported as a failure.
  if (!connected && !stopping && Claim()) end_.RouteFailed();
}
