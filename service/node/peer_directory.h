#pragma once
// The node's knowledge of its peers and the routes to them: the peer table, the addresses datagrams
// and the heartbeat server's InfoList give, the Passive requests that open the way to a peer behind
// a gateway, the sending of a message to a user (through the heartbeat server, straight to a known
// address, or held back until a Passive answer), the retiring of acknowledged messages, and the
// once-a-second sweep that sends unanswered messages again, relays once and drops quiet peers (but
// for the peers a download holds, which stay known until it lets them go).
//
// Every send to a peer's address keeps to the address's budget (address_budget.h): an address that
// has not shown that it receives is sent at most three times what came from it. A message beyond
// that waits on its record's sent list, a probe (a numbered ReqNatInfo, which every peer
// acknowledges) goes to the address when one is due and fits, and the messages waiting for the
// address go as soon as its AckNo comes; the sweep's re-sends keep to the budget too, and an answer
// to an address that never showed it is not relayed through the heartbeat server but dropped with
// its record (an asker that gets no answer relays its own request, which is then answered through
// the server). The heartbeat server's addresses have no budget.
//
// Lock order: the table's index lock, then a record's lock, then the transport's send lock; the
// address budget's lock is taken last, alone or inside those.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "service/messages/net_address.h"
#include "service/node/address_budget.h"
#include "service/node/node_identity.h"
#include "service/node/node_links.h"
#include "service/node/node_transport.h"
#include "service/node/peer_record.h"
#include "service/node/peer_table.h"

namespace platform {
class Clock;
}

// One message for PeerDirectory::SendToUser.
struct OutgoingMessage {
  uint32_t toUid = 0;   // 0: the heartbeat server itself
  std::string content;  // a whole envelope (it holds "MsgTp") or only the "Cnt" value
  std::string msgType;  // "MsgTp" of the envelope built here
  NetAddress address;   // where to send; a port of 0 means no address
  bool relay = false;   // through the heartbeat server whatever the table knows
  // With an address: the form of the datagram this answers (2 or more packed, 1 text); 0 takes
  // the peer record's.
  uint8_t version = 0;
};

class PeerDirectory {
 public:
  // The clock dates the peers and the messages; it must outlive the directory.
  PeerDirectory(NodeIdentity& identity, NodeTransport& transport, NodeUploads& uploads, const platform::Clock& clock,
                const platform::AdapterSource& adapters);
  PeerDirectory(const PeerDirectory&) = delete;
  PeerDirectory& operator=(const PeerDirectory&) = delete;

  PeerTable& Peers() { return peers_; }
  PeerRecordPtr FindPeerSlot(uint32_t uid) { return peers_.Find(uid); }
  PeerRecordPtr AllocPeerRecord();
  void InsertPeer(uint32_t uid, const PeerRecordPtr& record) { peers_.Insert(uid, record); }
  // The user's record, seen now at the address: taken as the user's address when none is known.
  PeerRecordPtr TouchPeer(uint32_t uid, const NetAddress& address);
  // The heartbeat server's records of users.
  void OnInfoList(const std::string& infoList);
  // Asks a peer behind a gateway (through the server) to answer straight, when that is due.
  bool RequestPassive(const PeerRecordPtr& record);

  // The record of a datagram's sender (the server's record for uid 0); a peer's source becomes its
  // address only when none is known, and a datagram from the known address marks it seen.
  PeerRecordPtr NoteSender(uint32_t uid, const NetAddress& source, uint8_t form, bool fromServer);
  // Retires the message the AckNo answers; only its own address (or the server, for a relayed
  // message) may retire it. An AckNo of the source's probe shows that the source receives: the
  // record's messages waiting for it go. True when a message was retired or the probe answered.
  bool RetireAcked(const PeerRecordPtr& record, uint32_t ackNo, const NetAddress& source, bool fromServer);
  // A datagram of that many bytes came from the address (the heartbeat server's are not counted).
  void NoteReceived(const NetAddress& source, size_t bytes);
  // The AckNo of a received datagram, to its source: always sent, and counted in the source's
  // budget.
  void SendAcknowledgement(const NetAddress& to, const std::string& text, bool packed);
  // The heartbeat server gave the address for a user (its InfoList): it needs no probe.
  void NoteAddressShown(const NetAddress& address) { budget_.MarkShown(address); }
  // A peer's answer to our Passive request: its source becomes its address and the messages held
  // back for it go there.
  void OnAckPassive(const std::string& text, const PeerRecordPtr& record, const NetAddress& source, uint8_t version);

  // Sends a message to a user along the route the table knows; the request number.
  int32_t SendToUser(OutgoingMessage message);
  // One pass of the sweep; serving nodes also take quiet peers out of the upload queue.
  void SweepPeers(bool serving);

  // Peer addresses a remote party may make the node send to.
  bool IsAllowedPeerAddress(uint32_t hostIp);
  // A peer the node knows, at an address it may send to.
  bool IsKnownPeerAt(uint32_t uid, uint32_t hostIp);
  // A peer the node knows at that address with a route of its own (the server's InfoList, an
  // answer the node sent it, a Passive answer), not only from the datagram being handled.
  bool HasRouteTo(uint32_t uid, uint32_t hostIp);
  // The sender of a Passive the heartbeat server relayed: a user behind no gateway, reachable at
  // the address it names. Its record is made when there is none; a known address stays.
  void NotePassiveSender(uint32_t uid, const NetAddress& address);

 private:
  PeerRecordPtr ServerRecord();
  // The message's text: its own envelope, or one built around its content.
  std::string MessageText(const OutgoingMessage& message, uint32_t reqNo, uint32_t now) const;
  // To the message's address, when a remote party may make the node send there.
  bool SendToAddress(const OutgoingMessage& message, OutgoingEntry entry);
  // Straight to the user's known address, or held back for a Passive answer; false when the
  // table knows no way and the message goes through the server.
  bool SendAlongPeerRoute(uint32_t toUid, OutgoingEntry entry, uint32_t now);
  void SendThroughServer(OutgoingEntry entry);
  bool IsServerAddress(const NetAddress& address);

  // A message's datagram on its way to an address: its bytes, and whether the address's budget let
  // it go now.
  struct PeerDatagram {
    NetAddress to;
    uint32_t toUid = 0;  // named in the probe
    std::vector<uint8_t> bytes;
    bool packed = false;
    bool go = false;
  };
  // Takes the bytes from the address's budget (the heartbeat server's addresses have none); false
  // when they may not go now.
  bool TakeBudget(const NetAddress& to, size_t bytes, bool packed);
  // The text's datagram to the address, taken from its budget (a text that packs to nothing is not
  // sent, and takes nothing).
  PeerDatagram Prepare(const NetAddress& to, uint32_t toUid, const std::string& text, bool packed);
  // The entry's datagram to its address, taken from the budget; the entry is marked held when it
  // may not go. Called with the entry's record locked, so that the mark and the budget agree.
  PeerDatagram PrepareSend(OutgoingEntry& entry, bool packed);
  // Sends a datagram that may go; for one that may not, a probe when one is due. No lock held.
  void FinishSend(const PeerDatagram& datagram);
  void SendProbe(const NetAddress& to, uint32_t toUid, bool packed);
  // The most a probe in that form takes: what the budget keeps for one.
  size_t ProbeReserve(bool packed) const;
  // Sends the record's held messages to the address, which has just shown that it receives.
  void SendHeldTo(const PeerRecordPtr& record, const NetAddress& address);

  NodeIdentity& identity_;
  NodeTransport& transport_;
  NodeUploads& uploads_;
  const platform::Clock& clock_;
  const platform::AdapterSource& adapters_;
  PeerTable peers_;
  AddressBudget budget_{clock_};
  std::atomic<uint32_t> nextReqNo_{0};
  std::atomic<uint32_t> passiveCounter_{1};
};

// An address a remote party may make the node send or connect to (host order): not 0, not the
// broadcast address, multicast or reserved, and loopback only while the heartbeat server
// (heartbeatIp) is on loopback, a local network on one machine.
bool IsAllowedPeerTarget(uint32_t hostIp, uint32_t heartbeatIp);

// Seconds since 1970 on the clock, as the node keeps its times.
uint32_t NodeNow(const platform::Clock& clock);
// Same address and port.
bool SameEndpoint(const NetAddress& a, const NetAddress& b);
