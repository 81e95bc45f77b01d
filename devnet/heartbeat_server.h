#pragma once
// The heartbeat server stand-in: two UDP ports on 127.0.0.1 (or the host set before Start). A load query (HI_LOAD) is
// answered with Load, and a Card (the log-in ticket) with AckCard: 1 only for a ticket whose check value is right, of a
// known user, not yet expired; 3 for an expired one; 0 otherwise. Each answer leaves from the port the request came to.
//
// A user is online while its accepted cards (log-in and heartbeats) keep coming, at most 180
// seconds apart (or the presence time set), at the address they came from: a node says no goodbye,
// so a stopped one goes offline only when that time has passed. A user coming online or going offline is pushed to
// every other online user in a StateList; every accepted card also brings its sender the states of
// the others, so a node that was not yet listening at its log-in learns them with its first
// heartbeat. When addresses are announced, a user's InfoList reaches each other user one push
// before its state does, so that nodes know the address before they act on the state (the users
// introduced at a log-in are introduced again with the first heartbeat, as a node does not listen
// while it logs in); a user the
// account book puts behind a gateway is listed with "inGateway". A card whose ticket names another IP than its source
// gets one ChangeIP. From online users the function port relays peer messages to their target, hands the target's AckNo
// back to the sender as the server's own (so a message lost on the way is sent again by its sender), acknowledges the
// contact list, punishment and port notices, and answers UserInfo with an InfoList; ReqSocketAddr is answered with
// Ack_ReqSocketAddr. The five site-list requests (PublicIpUser, GoodSite, ManagerSite, Neighbor, FindUser) of a known
// user get an InfoList of the other online users, from any port (nodes ask on private sockets). Pushes and relays leave
// from the card port, towards which the node's heartbeats keep its gateway's mapping open (a gateway lets in only what
// comes from where its host sent); PushToUser hands an online user a server notice (Pushdown, Punish, UnPunish). A user
// whose card names no port (it cannot be reached directly: it sits behind a gateway) is listed with inGateway, and its
// messages count from any port of its online address (a symmetric gateway maps each destination to a port of its own).
// A ReqTraversal may come from any port of the sender's online address (it leaves from the port the sender listens on);
// it is relayed with the address and port it came from as the sender's public ones: the gateway's mapping of that port.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devnet/account_book.h"
#include "platform/clock.h"
#include "service/messages/msg_head.h"
#include "service/messages/net_socket.h"
#include "service/messages/site_lists.h"

class HeartbeatServer {
 public:
  // Who is online and whose ticket expired is judged on clock.
  HeartbeatServer(const AccountBook& accounts, const platform::Clock& clock) : accounts_(accounts), clock_(clock) {}
  ~HeartbeatServer();
  HeartbeatServer(const HeartbeatServer&) = delete;
  HeartbeatServer& operator=(const HeartbeatServer&) = delete;

  // Binds the card and function ports (0: ports the system picks) and starts both receivers.
  bool Start(uint16_t cardPort, uint16_t funPort);
  // The dotted address to bind; before Start.
  void SetHost(const std::string& host) { host_ = host; }
  void Stop();
  uint16_t CardPort() const { return cardPort_; }
  uint16_t FunPort() const { return funPort_; }

  // The load figure this server reports.
  void SetLoad(uint8_t load) { load_ = load; }
  int LoadQueries() const { return loadQueries_.load(); }
  int Cards() const { return cards_.load(); }
  // Users whose ticket was accepted, with the address their last accepted card came from.
  std::map<uint32_t, std::string> OnlineUsers();

  // A user without an accepted card for this long is offline.
  static constexpr int64_t kOnlineSeconds = 180;
  // Another time than kOnlineSeconds (above 0), so that a local network with quicker heartbeats
  // sees a stopped node go offline sooner.
  void SetPresenceSeconds(int64_t seconds) { presenceSeconds_ = seconds > 0 ? seconds : kOnlineSeconds; }
  // The state word an online user's site record carries: the online bit (0x40) with the bits a
  // desktop program shows as online and ready to chat.
  static constexpr uint16_t kOnlineSiteState = 0xE0;
  // Every StateList push is preceded by an InfoList of the same users, so that nodes learn each
  // other's addresses.
  void SetAnnounceAddresses(bool announce) { announce_ = announce; }
  // The user is told the others' states but none of their addresses, as a user who has looked
  // nobody up (call before the user comes online).
  void WithholdAddressesFrom(uint32_t uid) {
    std::lock_guard<std::mutex> guard(onlineLock_);
    withheld_.insert(uid);
  }
  // Users silent for longer than the presence time go offline (the receivers also do this as
  // they run).
  void ExpireSilentUsers();
  int Relayed() const { return relayed_.load(); }
  // Sends the datagram from the function port to the user's address; false when it is offline.
  bool PushToUser(uint32_t uid, const VornMsgDatagram& datagram);

  // The answer datagram to one received datagram (empty when none is due); summary says what
  // happened, for the log.
  VornMsgDatagram Answer(const uint8_t* data, size_t length, const NetAddress& from, std::string& summary);

 private:
  struct Port {
    platform::Clock socketClock;  // the socket's waits, in real time
    NetSocket socket{socketClock};
    std::thread thread;
  };
  bool Open(Port& port, uint16_t number, const char* name);
  void Receive(Port& port, const std::string& name);
  uint8_t JudgeTicket(const std::string& ticketText, uint32_t sender, uint32_t& uid);

  struct Presence {
    NetAddress address;
    int64_t lastCard = 0;
    uint32_t announcedIp = 0;              // the IP of the last ChangeIP sent
    uint16_t cardPort = 0;                 // the port the last accepted card names; 0: behind a gateway
    std::set<uint32_t> told;               // users whose InfoList this user was sent
    int64_t since = 0;                     // when it came online
    int cards = 0;                         // cards accepted since it came online
    std::vector<uint32_t> introduceAgain;  // introduced at its log-in, until its first heartbeat
  };
  // A node's log-in sends its card this many times at once; no copy comes this long after it.
  static constexpr int kLoginCopies = 3;
  static constexpr int64_t kLoginSeconds = 10;
  // heartbeat_presence.cpp
  void OnCardAccepted(uint32_t uid, const std::string& ticketText, const NetAddress& from);
  void PushStates(uint32_t to, const std::vector<VornUserState>& states);
  void SendInfoLists(const NetAddress& to, const std::vector<uint32_t>& uids);
  VornSiteInfo SiteOf(uint32_t uid);
  VornMsgDatagram AnswerUserInfo(const uint8_t* data, size_t length, std::string& summary);
  VornMsgDatagram AnswerSiteList(const uint8_t* data, size_t length, std::string& summary);
  // Pushes and relays to a node.
  void SendToNode(const NetAddress& to, const VornMsgDatagram& datagram);
  // heartbeat_relay.cpp: what nodes send besides log-in and heartbeat; false when the datagram is
  // none of it.
  bool HandleNodeMessage(Port& port, const uint8_t* data, size_t length, const NetAddress& from, std::string& summary);
  // An AckNo from a relayed message's target, handed to its sender as the server's own.
  void HandOnAckNo(const uint8_t* data, size_t length, const NetAddress& from, std::string& summary);
  // A peer message (relayed to its target) or a numbered notice (acknowledged), from an online user.
  void RelayOrAcknowledge(Port& port, uint8_t type, const uint8_t* data, size_t length, const NetAddress& from,
                          std::string& summary);
  void RelayToTarget(uint8_t type, const VornMsgHead& head, const VornMsgDatagram& relay, std::string& summary);
  bool IsOnlineAt(uint32_t uid, const NetAddress& from);
  // The sender of a ReqTraversal, online at the datagram's address (any port): the datagram to
  // relay, with that address as the sender's public one; empty when it is not to be relayed.
  VornMsgDatagram TraversalToRelay(const uint8_t* data, size_t length, const NetAddress& from, std::string& summary);

  const AccountBook& accounts_;
  const platform::Clock& clock_;
  std::string host_ = "127.0.0.1";
  Port card_;
  Port function_;
  uint16_t cardPort_ = 0;
  uint16_t funPort_ = 0;
  std::atomic<uint8_t> load_{0};
  std::atomic<int> loadQueries_{0};
  std::atomic<int> cards_{0};
  std::mutex onlineLock_;
  std::map<uint32_t, std::string> online_;
  std::map<uint32_t, Presence> presence_;  // under onlineLock_
  std::atomic<bool> announce_{false};
  std::set<uint32_t> withheld_;  // under onlineLock_
  std::atomic<int> relayed_{0};
  std::atomic<int64_t> presenceSeconds_{kOnlineSeconds};
};
