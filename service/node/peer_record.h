#pragma once
// One known peer of the node's peer table: its address, its state as the heartbeat server reports
// it, its protocol version, how the node reaches it (the route state), its NAT description and the
// messages on their way to it. Records are shared (std::shared_ptr): a record that leaves the table
// stays alive for every thread that still holds it.
//
// Every field is guarded by the record's own lock and reached only with it held. Lock order: the
// table's index lock, then a record's lock, then the node's send lock; never the index lock while a
// record's lock is held.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "service/messages/net_address.h"

// The NAT description of a node: addresses in host order, the filter class (1 no filter, 2 address
// filter, 3 port filter) and the mapping type (1 public, 2 cone, 3 address-symmetric, 4
// port-symmetric).
struct NatInfo {
  uint32_t gateIp = 0;
  uint32_t privateIp = 0;
  uint16_t privatePort = 0;
  uint32_t publicIp = 0;
  uint16_t publicPort = 0;
  uint8_t filter = 3;
  uint8_t portMap = 4;
  bool upnp = false;

  // No filter and a cone mapping.
  bool IsFullCone() const { return filter == 1 && portMap == 2; }
};

// The last ten request numbers of received messages, to drop repeats. A number counts as seen when
// any position holds it, also a position not written yet (which holds 0).
class RequestNumberRing {
 public:
  static constexpr int kSize = 10;

  bool Contains(uint32_t number) const;
  // Writes the number at position counter modulo 10 and advances the counter.
  void Add(uint32_t number);
  void ResetCounter() { counter_ = 0; }
  void Clear();

 private:
  uint32_t numbers_[kSize] = {};
  uint32_t counter_ = 0;
};

// The last ten messages relayed by the server, by sender and request number. Each node counts
// its numbers up from the time it started, so the numbers of different senders often meet: a
// message counts as seen only when its own sender's number is held (or, as in the ring above, the
// number is 0 while a position is not written yet).
class RelayedNumberRing {
 public:
  static constexpr int kSize = RequestNumberRing::kSize;

  bool Contains(uint32_t sender, uint32_t number) const;
  void Add(uint32_t sender, uint32_t number);

 private:
  uint32_t senders_[kSize] = {};
  uint32_t numbers_[kSize] = {};
  uint32_t counter_ = 0;
};

// One message sent to a user, kept until its AckNo arrives.
struct OutgoingEntry {
  uint32_t sendTime = 0;  // seconds since 1970
  bool relayed = false;   // sent to the heartbeat server's function address
  NetAddress address;     // all zero while the entry waits for a Passive answer
  uint32_t toUid = 0;
  uint32_t reqNo = 0;
  uint8_t version = 0;  // the form it travels in (2 or more packed, 1 text); 0: the peer record's
  bool held = false;    // beyond its address's budget, not sent yet (address_budget.h)
  std::string text;     // the complete message text
};

// How the node reaches a peer.
enum PeerRouteState : uint32_t {
  kRouteUndecided = 0,
  kRoutePublic = 1,          // public address from an InfoList
  kRouteDatagramSource = 2,  // the source of a datagram the peer sent
  kRouteSameNetwork = 3,     // this user, or on this node's public network: reached by its IP
  kRoutePassiveAnswer = 4,   // behind a gateway; the source of its Passive answer
  kRoutePassiveDue = 5,      // behind a gateway while this node is reachable: a Passive request is due
  kRouteBothBehindNat = 6,   // both behind gateways; its NAT description was requested
};

// The fields of one known peer. They are reached only through PeerRecord::Locked, so every read and
// write holds the record's lock.
struct PeerState {
  static constexpr size_t kMaxName = 23;

  // Defaults: numbers 0, version 1, last seen and info time now, last Passive time now - 60, empty
  // lists and ring, the most restrictive NAT description.
  void Reset(uint32_t now);
  // Stores a nickname cut to 23 bytes.
  void SetName(const std::string& text);
  // The address the node sends to, in the socket form.
  NetAddress Address() const { return NetAddress::SetHostOrder(ip, port); }

  uint32_t uid = 0;
  uint32_t ip = 0;    // host order, 0 = none yet
  uint16_t port = 0;  // host order, 0 = none yet
  bool inGateway = false;
  uint16_t level = 0;
  uint32_t state = 0;  // bit 0x40: online
  // A StateList reported the user going offline or online after the last InfoList on him, or no
  // InfoList described him yet (his address came from a datagram): state is out of date, and a
  // question about him goes to the server though his address is known.
  bool presenceChanged = false;
  uint8_t version = 1;  // 2 or more: packed datagrams, else tagged text
  uint32_t routeState = kRouteUndecided;
  std::string name;
  uint32_t lastSeen = 0;
  uint32_t infoTime = 0;
  RequestNumberRing received;        // messages that came straight from the peer
  std::list<OutgoingEntry> sent;     // sent, waiting for their AckNo
  std::list<OutgoingEntry> waiting;  // held back until the peer answers a Passive request
  bool expired = false;
  uint32_t passiveSid = 0;
  uint32_t lastPassiveTime = 0;
  NatInfo nat;
  uint16_t relayCount = 0;
};

// One known peer: its fields behind its own lock.
class PeerRecord {
 public:
  // Runs f on the fields with the record's lock held and returns what f returns. The lock is not
  // re-entrant: f must not call Locked on the same record.
  template <typename F>
  decltype(auto) Locked(F&& f) {
    std::lock_guard<std::mutex> guard(lock_);
    return std::forward<F>(f)(state_);
  }
  // A copy of the fields, taken under the lock.
  PeerState Snapshot() {
    return Locked([](const PeerState& state) { return state; });
  }

 private:
  std::mutex lock_;
  PeerState state_;
};

using PeerRecordPtr = std::shared_ptr<PeerRecord>;
