#pragma once
// The node's session with the heartbeat server: the heartbeat that keeps the user present, the
// watch on the server's answers, the node's other timed jobs (one pass a second), the server's
// control messages (CardOK, ChangeIP, Err, Ack_ReqSocketAddr), the users' states the server reports
// (StateList), and the messages the node sends the server for the command server (contact list,
// punishment).
//
// The state lock (state map, contact list) is taken alone, never around a send.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "common/process_utils.h"
#include "service/node/node_identity.h"
#include "service/node/node_links.h"
#include "service/node/node_transport.h"
#include "service/node/peer_directory.h"

class HeartbeatSession {
 public:
  // The clock dates the session's times; it must outlive the session.
  HeartbeatSession(NodeIdentity& identity, NodeTransport& transport, PeerDirectory& directory, const NodeLinks& links,
                   const platform::Clock& clock);
  HeartbeatSession(const HeartbeatSession&) = delete;
  HeartbeatSession& operator=(const HeartbeatSession&) = delete;

  // The start: the server counts as heard from now.
  void MarkAnswered();
  // The heartbeat, the load-dependent log-in and the other timers := now (done when the periodic
  // thread starts).
  void ResetPeriodicTimes();
  void SendHeartbeat();
  void SendReqSocketAddr();
  // The timed jobs of one periodic pass (the node adds the sweep of the peer table).
  void PeriodicPass();

  // A control message from the server; true when it was one.
  bool HandleServerControl(const std::string& text, bool fromFunctionAddress);
  void OnStateList(const std::string& stateList);
  // The last state a StateList reported for a user (0 when never reported).
  uint32_t ReportedState(uint32_t uid);

  void SendContactList(bool send);
  void SetContactListText(const std::string& text);
  bool SendPunish(const std::string& who, int32_t days, int32_t type, const std::string& why);

  uint32_t LastHeartbeatAnswer() const { return lastHeartAnswer_.load(); }

 private:
  void OnChangeIP(const std::string& text);
  void OnAckReqSocketAddr(const std::string& text);

  NodeIdentity& identity_;
  NodeTransport& transport_;
  PeerDirectory& directory_;
  const NodeLinks& links_;
  const platform::Clock& clock_;

  std::mutex stateLock_;  // guards the fields below
  std::unordered_map<uint32_t, uint32_t> stateMap_;
  std::string contactListText_;

  std::atomic<uint32_t> lastHeartAnswer_{0};
  std::atomic<uint32_t> lastVersionNotice_{0};
  std::atomic<int32_t> sockAddrRequests_{0};
  std::atomic<uint32_t> lastSockAddrRequest_{0};
  std::atomic<uint32_t> lastSockAddrAnswer_{0};
  // Written by the periodic thread only.
  std::atomic<uint32_t> lastHeartbeat_{0};
  std::atomic<uint32_t> lastPointsRefresh_{0};
  std::atomic<uint32_t> pingReference_{0};
};
