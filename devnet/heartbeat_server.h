#pragma once
// The heartbeat server stand-in: two UDP ports on 127.0.0.1. A load query (HI_LOAD) is answered
// with Load, and a Card (the log-in ticket) with AckCard: 1 only for a ticket whose check value is
// right, of a known user, not yet expired; 3 for an expired one; 0 otherwise. Each answer leaves
// from the port the request came to.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "devnet/account_book.h"
#include "service/messages/msg_head.h"
#include "service/messages/net_socket.h"

class HeartbeatServer {
 public:
  explicit HeartbeatServer(const AccountBook& accounts) : accounts_(accounts) {}
  ~HeartbeatServer();
  HeartbeatServer(const HeartbeatServer&) = delete;
  HeartbeatServer& operator=(const HeartbeatServer&) = delete;

  // Binds the card and function ports (0: ports the system picks) and starts both receivers.
  bool Start(uint16_t cardPort, uint16_t funPort);
  void Stop();
  uint16_t CardPort() const { return cardPort_; }
  uint16_t FunPort() const { return funPort_; }

  // The load figure this server reports.
  void SetLoad(uint8_t load) { load_ = load; }
  int LoadQueries() const { return loadQueries_.load(); }
  int Cards() const { return cards_.load(); }
  // Users whose ticket was accepted, with the address their last accepted card came from.
  std::map<uint32_t, std::string> OnlineUsers();

  // The answer datagram to one received datagram (empty when none is due); summary says what
  // happened, for the log.
  VornMsgDatagram Answer(const uint8_t* data, size_t length, const NetAddress& from, std::string& summary);

 private:
  struct Port {
    NetSocket socket;
    std::thread thread;
  };
  bool Open(Port& port, uint16_t number, const char* name);
  void Receive(Port& port, const std::string& name);
  uint8_t JudgeTicket(const std::string& ticketText, uint32_t sender, uint32_t& uid);

  const AccountBook& accounts_;
  Port card_;
  Port function_;
  uint16_t cardPort_ = 0;
  uint16_t funPort_ = 0;
  std::atomic<uint8_t> load_{0};
  std::atomic<int> loadQueries_{0};
  std::atomic<int> cards_{0};
  std::mutex onlineLock_;
  std::map<uint32_t, std::string> online_;
};
