#pragma once
// A TCP stand-in server: listens on 127.0.0.1 (or the host set before Start) and serves every
// connection it accepts on a thread of its own, side by side, each within its own deadline: a
// connection still open at its deadline is cut (its socket stopped), so a silent or trickling
// client holds only its own connection. At most the connection limit are served at once; a client
// that comes while that many are served takes the place of the oldest, which is cut, so that the
// accept never waits for a place. Stop ends the wait for connections and every connection served.
//
// Locks: the connection lock alone (the list of connections; never held while a connection is
// served or a thread joined).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "service/messages/net_socket.h"

class TcpStandIn {
 public:
  static constexpr size_t kDefaultConnectionLimit = 64;
  static constexpr int kDefaultConnectionDeadlineMs = 30000;
  // The name of the listening thread and of every thread serving a connection.
  static constexpr const char* kThreadName = "devnet-stand-in";

  explicit TcpStandIn(std::string name) : name_(std::move(name)) {}
  virtual ~TcpStandIn();
  TcpStandIn(const TcpStandIn&) = delete;
  TcpStandIn& operator=(const TcpStandIn&) = delete;

  // Listens on the host (127.0.0.1 unless set) at port (0: a port the system picks) and starts
  // serving. False (logged) when the port cannot be had.
  bool Start(uint16_t port);
  // The dotted address to listen on; before Start.
  void SetHost(const std::string& host) { host_ = host; }
  // How many connections are served side by side (at least 1); before Start.
  void SetConnectionLimit(size_t limit) { limit_ = limit < 1 ? 1 : limit; }
  // The time a connection is served at most, from its accept (real time); before Start.
  void SetConnectionDeadline(int milliseconds) { deadlineMs_ = milliseconds; }
  void Stop();
  uint16_t Port() const { return port_; }
  const std::string& Name() const { return name_; }

 protected:
  // Serves one accepted connection; the socket waits at most kClientTimeoutMs per step, and is
  // stopped at the connection's deadline. Runs on several threads at once.
  virtual void Serve(NetSocket& client) = 0;
  // Reads the client's one length-framed request into request; false (logged) when none came.
  bool ReadRequestFrame(NetSocket& client, std::string& request);
  // In Serve: the number of the connection served, counted from 1 in the order of the accepts
  // (for a server that records what it received in the order it came).
  static uint64_t ConnectionNumber();

  static constexpr int kClientTimeoutMs = 2000;

 private:
  using Instant = std::chrono::steady_clock::time_point;
  struct Connection {
    std::unique_ptr<NetSocket> socket;
    std::string peer;
    uint64_t number = 0;
    Instant deadline;
    std::thread thread;
    bool cut = false;   // stopped before it ended: at its deadline, for a newer one, or by Stop
    bool done = false;  // Serve has returned and the socket is closed
  };

  void Run();
  // Starts serving a new client, cutting the oldest connection when the limit is reached.
  void Admit(std::unique_ptr<NetSocket> client);
  void ServeAndClose(Connection& connection);
  // Joins the threads of connections that ended and cuts those past their deadline; the time to
  // wait until the next deadline (at most limitMs).
  int Tend(int limitMs);
  static void Cut(Connection& connection) {
    connection.cut = true;
    connection.socket->SetStop();
  }

  std::string name_;
  std::string host_ = "127.0.0.1";
  size_t limit_ = kDefaultConnectionLimit;
  int deadlineMs_ = kDefaultConnectionDeadlineMs;
  platform::Clock socketClock_;  // the sockets' waits, in real time
  NetSocket listener_{socketClock_};
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex connectionLock_;          // guards the fields below
  std::list<Connection> connections_;  // oldest first
  uint64_t accepted_ = 0;
  bool stopping_ = false;
};
