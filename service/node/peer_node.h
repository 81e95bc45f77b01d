#pragma once
// The service's UDP node: the one object through which the service talks datagrams with the
// heartbeat server and with other peers. It owns the UDP socket on the peer port, the user's card,
// the heartbeat server's two addresses, the peer table, and ten threads: one receive thread that
// deals datagrams to eight worker queues in turn, eight workers that handle them once the node is
// logged in to the heartbeat server, and a periodic thread that runs one pass a second (heartbeat,
// silence watch, timed jobs, sweep of the peer table).
//
// Lock order: the peer table's index lock, then a record's lock, then the send lock. The node lock
// (state map, relayed ring, contact list) and the identity lock (card, ticket, server addresses)
// are taken alone and never around a peer-table operation or a send.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/critical_section.h"
#include "service/messages/msg_head.h"
#include "service/messages/net_address.h"
#include "service/messages/net_socket.h"
#include "service/messages/signed_card.h"
#include "service/node/answer_pool.h"
#include "service/node/datagram_queues.h"
#include "service/node/datagram_sender.h"
#include "service/node/node_links.h"
#include "service/node/peer_record.h"
#include "service/node/peer_table.h"

// Values of the log-in state as the node reads and sets them.
constexpr uint32_t kNodeLoginPending = 1;
constexpr uint32_t kNodeUserServerOnly = 0x100;
constexpr uint32_t kNodeLoggedIn = 0x80;
constexpr uint32_t kNodeHeartbeatLost = 0;

// One message for PeerNode::SendToUser.
struct OutgoingMessage {
  uint32_t toUid = 0;   // 0: the heartbeat server itself
  std::string content;  // a whole envelope (it holds "MsgTp") or only the "Cnt" value
  std::string msgType;  // "MsgTp" of the envelope built here
  NetAddress address;   // where to send; a port of 0 means no address
  bool relay = false;   // through the heartbeat server whatever the table knows
};

// One ReqDir to answer: who asked, what, and where from (all zero when relayed).
struct DirRequest {
  uint32_t requester = 0;
  std::string sid;
  std::string localPath;
  std::string path;
  bool recursive = false;
  NetAddress address;
};

// One ReqFileMd5 to answer.
struct Md5Request {
  uint32_t requester = 0;
  std::string sid;
  std::string path;
  NetAddress address;
};

class PeerNode : private DatagramSink {
 public:
  static constexpr int kWorkerCount = DatagramQueues::kQueueCount;

  PeerNode();
  explicit PeerNode(const NodeLinks& links);
  ~PeerNode() override;
  PeerNode(const PeerNode&) = delete;
  PeerNode& operator=(const PeerNode&) = delete;

  // Replaces the instance in the class slot with a new one (null when memory ran out).
  static void CreateInstance();
  static PeerNode* GetInstance();

  // Opens the UDP socket (on "VornPort" when serving) and starts the node's threads; true
  // when the socket is up.
  bool Start(bool serving);
  // Ends the threads and closes the socket.
  void Stop();
  // The start without the threads: the fields, the card and the bound socket. Tests drive the
  // handlers and the periodic pass themselves on it.
  bool OpenSocket(bool serving);
  // The periodic thread's three times := now (done when the thread starts).
  void ResetPeriodicTimes();
  // The local address the socket binds (dotted; empty for every interface, the default).
  void SetBindAddress(const std::string& dottedIp) { bindAddress_ = dottedIp; }

  // The user's log-in card, as the user server issued it.
  void SetCard(const SignedCard& card);
  SignedCard GetCard();
  // The ticket text (Base64) that the heartbeat carries.
  void SetTicketText(const std::string& text);
  std::string GetTicketText();
  // Resolves the heartbeat server's host with its function and card ports.
  void SetHeartServer(const std::string& host, uint16_t funPort, uint16_t cardPort);
  NetAddress GetFunctionAddress();
  NetAddress GetCardAddress();

  uint32_t GetMyUid();
  // The card names no port: the node is not reachable from outside.
  bool HasNoPublicPort();
  bool IsFullConeNat();

  // Codec and sending (datagram_codec.h, datagram_sender.h) on the node's socket.
  static bool UnpackMessage(const uint8_t* data, size_t length, std::string& text);
  static bool PackMessage(const std::string& text, VornMsgDatagram& out);
  void SendDatagram(const NetAddress& to, const std::string& text, bool packed);
  int SendRaw(const NetAddress& to, const uint8_t* data, size_t length);
  // The local port of the UDP socket; 0 before the start.
  uint16_t LocalPort() const { return localPort_.load(); }

  // Peer table (peer_node_table.cpp).
  PeerRecordPtr FindPeerSlot(uint32_t uid);
  PeerRecordPtr AllocPeerRecord();
  void InsertPeer(uint32_t uid, const PeerRecordPtr& record);
  PeerRecordPtr TouchPeer(uint32_t uid, const NetAddress& address);
  void OnInfoList(const std::string& infoList);
  bool RequestPassive(const PeerRecordPtr& record);
  PeerTable& Peers() { return peers_; }

  // Heartbeat and periodic jobs (peer_node_heartbeat.cpp).
  void SendHeartbeat();
  void MakeTicketText(const std::string& cardText);
  void SendReqSocketAddr();
  // One pass of the periodic thread.
  void PeriodicPass();

  // Received datagrams and heartbeat-server messages (peer_node_messages.cpp).
  void HandleHeartbeatMessage(ReceivedDatagram& record);
  void OnStateList(const std::string& stateList);
  void SendContactList(bool send);
  void SetContactListText(const std::string& text);
  bool SendPunish(const std::string& who, int32_t days, int32_t type, const std::string& why);

  // Sending to a user (peer_node_send.cpp).
  int32_t SendToUser(OutgoingMessage message);
  void SweepPeers();

  // Peer messages (peer_node_dispatch.cpp): requests, answers, server notices.
  void DispatchPeerMessage(uint32_t sender, const std::string& message, uint8_t version, const NetAddress& source);
  // Server-pushed download into the cache folder.
  void OnPushdown(const std::string& message);

  // Directory and file-digest answers (peer_node_answers.cpp), run on the answer pool.
  void AnswerDirRequest(const DirRequest& job);
  void AnswerMd5Request(const Md5Request& job);
  // Queues an answer; false (and a console line) when the pool is full.
  bool SubmitAnswer(std::function<void()> job);
  AnswerPool& Answers() { return answers_; }

  // User queries through the heartbeat server (peer_node_queries.cpp), on private sockets.
  bool RequestUserInfo(const std::vector<uint32_t>& uids, bool wait);
  bool QueryServer(const std::string& kind, std::string& answer, const NetAddress& server);
  bool FindUsers(const std::string& kind, std::string& reply);
  bool EnsurePeerInfo(uint32_t uid, bool wait);

  // The user's own status text for the user interface.
  std::string GetSelfInfo();

  // The last state a StateList reported for a user (0 when never reported).
  uint32_t ReportedState(uint32_t uid);
  bool IsPunished() const { return punished_.load(); }
  void SetPunished(bool punished) { punished_.store(punished); }
  bool IsServing() const { return serving_.load(); }
  uint32_t LastHeartbeatAnswer() const { return lastHeartAnswer_.load(); }
  // Passes the periodic thread has finished.
  uint64_t PeriodicPasses() const { return periodicPasses_.load(); }
  DatagramQueues& Queues() { return queues_; }

 private:
  int SendTo(const sockaddr_in& to, const uint8_t* data, size_t length) override;
  static uint32_t Now();

  void ReceiveThread();
  void WorkerThread(int index);
  void PeriodicThread();

  // Handler steps (peer_node_messages.cpp).
  bool HandleServerControl(const std::string& text, bool fromFunctionAddress);
  void OnChangeIP(const std::string& text);
  void OnAckReqSocketAddr(const std::string& text);
  void OnAckPassive(const std::string& text, const PeerRecordPtr& record, const ReceivedDatagram& datagram);
  void OnPeerMsg(const std::string& text, uint32_t uid, const PeerRecordPtr& record,
                 const ReceivedDatagram& datagram, bool fromServer);
  // Peer addresses a remote party may make the node send to.
  bool IsAllowedPeerAddress(uint32_t hostIp);
  PeerRecordPtr ServerRecord();
  void Dispatch(uint32_t sender, const std::string& message, uint8_t version, const NetAddress& source);
  void DispatchRequest(uint32_t sender, const std::string& message, uint8_t version, const NetAddress& source);
  void DispatchAnswer(uint32_t sender, const std::string& message, const NetAddress& source);
  void NotifyUI(uint32_t sender, const std::string& message);
  void ReplyToSource(uint32_t sender, const std::string& content, const std::string& type, const NetAddress& source);
  std::string MakeFriendAnswer();
  std::string FilterListing(const std::string& message);
  void OnPunish(const std::string& message, bool punish);
  void OnPassive(uint32_t sender, const std::string& cnt, uint8_t version);
  void OnReqTraversal(uint32_t sender, const std::string& cnt);
  void StoreNat(uint32_t sender, const std::string& values, bool signedAddresses);
  // A peer the node knows, at an address it may send to.
  bool IsKnownPeerAt(uint32_t uid, uint32_t hostIp);

  NodeLinks links_;
  AnswerPool answers_;
  std::string bindAddress_;
  std::atomic<bool> serving_{false};
  std::atomic<bool> started_{false};
  std::atomic<uint16_t> localPort_{0};

  NetSocket socket_;
  CriticalSection sendLock_;
  DatagramSender sender_;

  std::mutex identityLock_;  // guards the fields below
  SignedCard card_;
  std::string ticketText_;
  NetAddress functionAddress_;
  NetAddress cardAddress_;

  DatagramQueues queues_;
  PeerTable peers_;

  CriticalSection nodeLock_;  // guards the fields below
  std::unordered_map<uint32_t, uint32_t> stateMap_;
  RequestNumberRing relayedRing_;
  std::string contactListText_;

  std::atomic<uint32_t> nextReqNo_{0};
  std::atomic<uint32_t> passiveCounter_{1};
  std::atomic<bool> punished_{false};
  std::atomic<bool> answering_{true};  // false once the node stops: answers end their pauses

  std::atomic<uint32_t> lastHeartAnswer_{0};
  std::atomic<uint32_t> lastVersionNotice_{0};
  std::atomic<int32_t> sockAddrRequests_{0};
  std::atomic<uint32_t> lastSockAddrRequest_{0};
  std::atomic<uint32_t> lastSockAddrAnswer_{0};
  // Written by the periodic thread only.
  std::atomic<uint32_t> lastHeartbeat_{0};
  std::atomic<uint32_t> lastPointsRefresh_{0};
  std::atomic<uint32_t> pingReference_{0};
  std::atomic<uint64_t> periodicPasses_{0};

  std::atomic<bool> receiveRunning_{false};
  std::atomic<bool> workerRunning_[kWorkerCount] = {};
  std::atomic<bool> periodicRunning_{false};
  std::thread receiveThread_;
  std::thread workerThreads_[kWorkerCount];
  std::thread periodicThread_;
};

// The instance every part of the service uses; set by start-up.
extern PeerNode* g_peerNode;
