#pragma once
// The service's UDP node: the one object through which the service talks datagrams with the
// heartbeat server and with other peers. It is made of parts, each of one concern:
//   NodeTransport     the UDP socket on the peer port, the receive thread and the worker queues,
//                     the sender (shared with the NAT checker, so it is handed in)
//   NodeIdentity      the card, ticket and heartbeat server the log-in sets (handed in)
//   PeerDirectory     the peer table and the routes to peers
//   HeartbeatSession  the heartbeat, the server's control messages and the timed jobs
//   UserQueries       questions to the heartbeat server about users
//   PeerHandlers      the handlers of peer messages, in tables keyed by kind
// The node runs eight workers that handle received datagrams once it is logged in to the
// heartbeat server, and a periodic thread that runs one pass a second (heartbeat, silence watch,
// timed jobs, sweep of the peer table).
//
// Lock order: the peer table's index lock, then a record's lock, then the send lock. The relay
// lock, the session's state lock and the identity's lock are taken alone and never around a
// peer-table operation or a send.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "service/messages/msg_head.h"
#include "service/messages/net_address.h"
#include "service/messages/signed_card.h"
#include "service/node/answer_pool.h"
#include "service/node/datagram_queues.h"
#include "service/node/download_peers.h"
#include "service/node/friend_node.h"
#include "service/node/heartbeat_session.h"
#include "service/node/node_identity.h"
#include "service/node/node_links.h"
#include "service/node/node_transport.h"
#include "service/node/peer_directory.h"
#include "service/node/peer_handlers.h"
#include "service/node/peer_network.h"
#include "service/node/peer_record.h"
#include "service/node/peer_table.h"
#include "service/node/user_queries.h"

// The node serves the friend operations (FriendNode), the download side (DownloadPeers) and the
// peer relay and user commands (PeerNetwork) itself.
class PeerNode : public FriendNode, public DownloadPeers, public PeerNetwork {
 public:
  static constexpr int kWorkerCount = DatagramQueues::kQueueCount;

  // The clock runs the periodic pass and every time the node keeps; it must outlive the node.
  PeerNode(NodeIdentity& identity, NodeTransport& transport, const NodeLinks& links, platform::Clock& clock);
  ~PeerNode() override;
  PeerNode(const PeerNode&) = delete;
  PeerNode& operator=(const PeerNode&) = delete;

  // Opens the UDP socket (on "VornPort" when serving) and starts the node's threads; true
  // when the socket is up.
  bool Start(bool serving);
  // Ends the threads and closes the socket.
  void Stop();
  // The start without the threads: the fields, the card and the bound socket. Tests drive the
  // handlers and the periodic pass themselves on it.
  bool OpenSocket(bool serving);
  // The fields and the card alone, without the socket (whose sends then go nowhere); false when
  // the heartbeat server's host does not resolve.
  bool PrepareStart(bool serving);
  // The periodic thread's times := now (done when the thread starts).
  void ResetPeriodicTimes() { session_.ResetPeriodicTimes(); }
  // The local address the socket binds (dotted; empty for every interface, the default).
  void SetBindAddress(const std::string& dottedIp) { transport_.SetBindAddress(dottedIp); }

  // The identity (node_identity.h).
  void SetCard(const SignedCard& card) { identity_.SetCard(card); }
  SignedCard GetCard() { return identity_.GetCard(); }
  std::string GetTicketText() { return identity_.GetTicketText(); }
  void SetHeartServer(const std::string& host, uint16_t funPort, uint16_t cardPort) {
    identity_.SetHeartServer(host, funPort, cardPort);
  }
  NetAddress GetFunctionAddress() { return identity_.GetFunctionAddress(); }
  NetAddress GetCardAddress() { return identity_.GetCardAddress(); }
  uint32_t GetMyUid() { return identity_.GetMyUid(); }
  bool HasNoPublicPort() { return identity_.HasNoPublicPort(); }
  bool IsFullConeNat() { return links_.nat.IsFullCone(); }
  bool IsPunished() const { return identity_.IsPunished(); }
  void SetPunished(bool punished) { identity_.SetPunished(punished); }

  // Sending on the node's socket (node_transport.h).
  void SendDatagram(const NetAddress& to, const std::string& text, bool packed) {
    transport_.SendDatagram(to, text, packed);
  }
  int SendRaw(const NetAddress& to, const uint8_t* data, size_t length) { return transport_.SendRaw(to, data, length); }
  // The local port of the UDP socket; 0 before the start.
  uint16_t LocalPort() const { return transport_.LocalPort(); }
  DatagramQueues& Queues() { return transport_.Queues(); }

  // The peer table and the routes (peer_directory.h).
  PeerTable& Peers() { return directory_.Peers(); }
  PeerRecordPtr FindPeerSlot(uint32_t uid) { return directory_.FindPeerSlot(uid); }
  PeerRecordPtr AllocPeerRecord() { return directory_.AllocPeerRecord(); }
  void InsertPeer(uint32_t uid, const PeerRecordPtr& record) { directory_.InsertPeer(uid, record); }
  PeerRecordPtr TouchPeer(uint32_t uid, const NetAddress& address) { return directory_.TouchPeer(uid, address); }
  void OnInfoList(const std::string& infoList) { directory_.OnInfoList(infoList); }
  bool RequestPassive(const PeerRecordPtr& record) { return directory_.RequestPassive(record); }
  // The heartbeat server gave the address for a user: it is sent to without a probe.
  void NoteAddressShown(const NetAddress& address) { directory_.NoteAddressShown(address); }
  int32_t SendToUser(OutgoingMessage message) { return directory_.SendToUser(std::move(message)); }
  void SweepPeers() { directory_.SweepPeers(IsServing()); }
  // A download waits on the peer: its record stays known, however quiet, until released.
  void HoldPeer(uint32_t uid) override { directory_.Peers().Hold(uid); }
  void ReleasePeer(uint32_t uid) override { directory_.Peers().Release(uid); }

  // The session with the heartbeat server (heartbeat_session.h).
  void SendHeartbeat() { session_.SendHeartbeat(); }
  void SendReqSocketAddr() { session_.SendReqSocketAddr(); }
  // One pass of the periodic thread.
  void PeriodicPass();
  void OnStateList(const std::string& stateList) { session_.OnStateList(stateList); }
  uint32_t ReportedState(uint32_t uid) { return session_.ReportedState(uid); }
  void SendContactList(bool send) { session_.SendContactList(send); }
  void SetContactListText(const std::string& text) { session_.SetContactListText(text); }
  bool SendPunish(const std::string& who, int32_t days, int32_t type, const std::string& why) override {
    return session_.SendPunish(who, days, type, why);
  }
  uint32_t LastHeartbeatAnswer() const { return session_.LastHeartbeatAnswer(); }

  // The download side (download_peers.h): the card's values, the peers' contacts, the relayed
  // messages. FindPeer gives loopback only while the heartbeat server is on loopback (a local
  // network on one machine), never an address no peer can have.
  OwnIdentity Identity() override;
  bool RequestUserInfo(const std::vector<uint32_t>& uids) override { return RequestUserInfo(uids, true); }
  std::optional<PeerContact> FindPeer(uint32_t uid) override;
  void SendToPeer(uint32_t uid, const std::string& content) override;

  // The peer relay and user commands (peer_network.h): the waiting lookups, the table's record of a
  // user, a message of a given kind, the server's site lists.
  void EnsurePeerInfo(uint32_t uid) override { EnsurePeerInfo(uid, true); }
  std::optional<KnownUser> FindKnownUser(uint32_t uid) override;
  void SendToUser(uint32_t uid, const std::string& message, const std::string& msgType) override;
  std::string FindUsers(const std::string& kind) override;

  // The friend operations (friend_node.h).
  void ResendContactList() override;
  void SendAddFriendNotice(uint32_t uid, const std::string& text) override;
  uint32_t MyUid() override { return identity_.GetMyUid(); }

  // One received datagram as a worker handles it (peer_node_messages.cpp).
  void HandleHeartbeatMessage(ReceivedDatagram& datagram);

  // Peer messages (peer_handlers.h).
  void DispatchPeerMessage(uint32_t sender, const std::string& message, uint8_t version, const NetAddress& source) {
    handlers_.DispatchPeerMessage(sender, message, version, source);
  }
  void OnPushdown(const std::string& message) { handlers_.OnPushdown(message); }
  std::vector<std::string> AnswerDirRequest(const DirRequest& job) { return handlers_.AnswerDirRequest(job); }
  void AnswerMd5Request(const Md5Request& job) { handlers_.AnswerMd5Request(job); }
  AnswerPool& Listings() { return handlers_.Listings(); }
  ListingScheduler& ListingTurns() { return handlers_.ListingTurns(); }
  AnswerPool& Digests() { return handlers_.Digests(); }

  // User queries through the heartbeat server (user_queries.h), on private sockets.
  bool RequestUserInfo(const std::vector<uint32_t>& uids, bool wait) { return queries_.RequestUserInfo(uids, wait); }
  bool QueryServer(const std::string& kind, std::string& answer, const NetAddress& server) {
    return queries_.QueryServer(kind, answer, server);
  }
  bool FindUsers(const std::string& kind, std::string& reply) { return queries_.FindUsers(kind, reply); }
  bool EnsurePeerInfo(uint32_t uid, bool wait) { return queries_.EnsurePeerInfo(uid, wait); }
  UserQueries& Queries() { return queries_; }
  // The user's own status text for the user interface.
  std::string GetSelfInfo() override { return queries_.GetSelfInfo(); }

  bool IsServing() const { return serving_.load(); }
  // Passes the periodic thread has finished.
  uint64_t PeriodicPasses() const { return periodicPasses_.load(); }

 private:
  // One message of a datagram with its "Cmd", as the command table hands it on.
  struct Command {
    const std::string& text;
    uint32_t uid;
    const PeerRecordPtr& record;
    const ReceivedDatagram& datagram;
    bool fromServer;
  };
  using CommandHandler = void (PeerNode::*)(const Command&);

  void WorkerThread(int index);
  void PeriodicThread();

  // The datagram's commands (peer_node_messages.cpp).
  void OnPeerMsg(const Command& command);
  void OnInfoListCommand(const Command& command);
  void OnStateListCommand(const Command& command);
  void OnAckPassiveCommand(const Command& command);
  void Dispatch(uint32_t sender, const std::string& message, uint8_t version, const NetAddress& source);

  NodeIdentity& identity_;
  NodeTransport& transport_;
  const NodeLinks links_;
  platform::Clock& clock_;
  std::atomic<bool> serving_{false};
  PeerDirectory directory_;
  HeartbeatSession session_;
  UserQueries queries_;
  PeerHandlers handlers_;

  std::mutex relayLock_;  // guards the ring below
  RelayedNumberRing relayedRing_;

  std::atomic<uint64_t> periodicPasses_{0};
  std::atomic<bool> workerRunning_[kWorkerCount] = {};
  std::atomic<bool> periodicRunning_{false};
  std::thread workerThreads_[kWorkerCount];
  std::thread periodicThread_;
};
