#pragma once
// A TCP stand-in server: listens on 127.0.0.1 (or the host set before Start) and serves the
// connections it accepts on threads of its own: one at a time on the listening thread, or, with a
// connection limit above 1, up to that many side by side on as many connection threads (further
// clients wait in the listen queue until one is done). Stop ends the wait for connections and
// every connection being served.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "service/messages/net_socket.h"

class TcpStandIn {
 public:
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
  void Stop();
  uint16_t Port() const { return port_; }
  const std::string& Name() const { return name_; }

 protected:
  // Serves one accepted connection; the socket waits at most kClientTimeoutMs per step. With a
  // connection limit above 1 it runs on several threads at once.
  virtual void Serve(NetSocket& client) = 0;
  // Reads the client's one length-framed request into request; false (logged) when none came.
  bool ReadRequestFrame(NetSocket& client, std::string& request);

  static constexpr int kClientTimeoutMs = 2000;

 private:
  void Run();
  void RunConnections();
  // Serves the client and closes it; Stop ends its waits meanwhile.
  void ServeAndClose(NetSocket& client);

  std::string name_;
  std::string host_ = "127.0.0.1";
  size_t limit_ = 1;
  platform::Clock socketClock_;  // the listener's waits, in real time
  NetSocket listener_{socketClock_};
  uint16_t port_ = 0;
  std::thread thread_;
  std::vector<std::thread> connectionThreads_;  // with a limit above 1
  // Guards the fields below; the listener waits on ready_ for a free place, the connection
  // threads for a client.
  std::mutex clientLock_;
  std::condition_variable ready_;
  std::deque<std::unique_ptr<NetSocket>> waiting_;  // accepted, not yet taken by a thread
  size_t busy_ = 0;                                 // accepted and not yet done
  std::set<NetSocket*> clients_;                    // being served, so Stop can end their waits
  bool stopping_ = false;
};
