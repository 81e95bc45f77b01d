#pragma once
// A TCP stand-in server: listens on 127.0.0.1 (or the host set before Start) and serves one
// connection at a time on its own thread. Stop ends the wait for connections and the connection
// being served.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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
  void Stop();
  uint16_t Port() const { return port_; }
  const std::string& Name() const { return name_; }

 protected:
  // Serves one accepted connection; the socket waits at most kClientTimeoutMs per step.
  virtual void Serve(NetSocket& client) = 0;
  // Reads the client's one length-framed request into request; false (logged) when none came.
  bool ReadRequestFrame(NetSocket& client, std::string& request);

  static constexpr int kClientTimeoutMs = 2000;

 private:
  void Run();

  std::string name_;
  std::string host_ = "127.0.0.1";
  platform::Clock socketClock_;  // the listener's waits, in real time
  NetSocket listener_{socketClock_};
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex clientLock_;
  NetSocket* client_ = nullptr;  // the connection being served, so Stop can end its waits
  bool stopping_ = false;
};
