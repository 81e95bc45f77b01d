#pragma once
// The broadcast server of the local network, on 127.0.0.1: keeps who is online from the
// log-in, keep-alive and log-out datagrams of the users' broadcast libraries, greets each user
// that logs in with a server broadcast (the bottom bar's introduction line "$title$#address#",
// whose link opens the network's welcome page), and sends broadcasts to everyone online.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "common/keys.h"
#include "common/text_codec.h"
#include "service/messages/net_socket.h"

class BroadcastServer {
 public:
  // The datagrams are coded with the key of the key file, as the broadcast library's.
  explicit BroadcastServer(TextCodecKey codecKey = LoadKeys().codecKey) : codec_(codecKey) {}
  ~BroadcastServer() { Stop(); }
  BroadcastServer(const BroadcastServer&) = delete;
  BroadcastServer& operator=(const BroadcastServer&) = delete;

  // Binds 127.0.0.1 at port (0: the system picks) and starts serving. False (logged) when the
  // port cannot be had.
  bool Start(uint16_t port);
  void Stop();
  uint16_t Port() const { return port_; }

  // Sends a server broadcast (MSGTYPE, MSGVALUE) to every user online; how many got it.
  int Broadcast(const std::string& msgType, const std::string& msgValue);
  // The user ids online, ascending.
  std::vector<uint32_t> OnlineUsers() const;

  // What a user gets right after logging in: the introduction line naming the greeting's page
  // (the local web site's welcome page; before Start).
  void SetGreeting(const std::string& introduction);
  static std::string GreetingType() { return "TODAYINTRODUCE0"; }
  std::string GreetingValue() const;

 private:
  void Run();
  void Handle(const std::string& plaintext, const NetAddress& from);
  void SendTo(const std::string& plaintext, const NetAddress& to);

  const TextCodec codec_;
  platform::Clock socketClock_;  // the socket's waits, in real time
  NetSocket socket_{socketClock_};
  uint16_t port_ = 0;
  std::atomic<bool> running_{false};
  std::thread thread_;
  std::string greeting_;
  mutable std::mutex lock_;  // guards online_
  std::map<uint32_t, NetAddress> online_;
};
