#pragma once
// What the upload side (file server, upload sessions, upload queue) reaches outside itself, each
// behind a small interface that the service wires: the peer node, the points account, the log
// uploader. The settings and the shares are the service's own objects.

#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "service/foundation/downloads_log_sink.h"
#include "service/messages/net_address.h"
#include "service/transfer/block_writer_links.h"

class ConfigStore;
class ShareManager;

// The peer node as the upload side uses it.
class UploadNode {
 public:
  virtual ~UploadNode() = default;
  // True when peers reach this node only through a full-cone NAT mapping that heartbeats keep
  // open: no public port on the card, no UPnP mapping, a full-cone NAT.
  virtual bool KeepsMappingByHeartbeat() = 0;
  // Sends the card to the heartbeat server now.
  virtual void SendHeartbeat() = 0;
  // Where the heartbeat server reported the user to be (the node's record of it); false when the
  // node knows no address of the user.
  virtual bool FindPeerAddress(uint32_t uid, NetAddress& address) = 0;
  // Asks the heartbeat server for the user's record without waiting; its answer fills the node's
  // record.
  virtual void LookUpPeer(uint32_t uid) = 0;
  // Sends an AckQueue body to the user; to is where its request came from, all zero when the
  // heartbeat server relayed it.
  virtual void SendAckQueue(uint32_t uid, const NetAddress& to, const std::string& body) = 0;
};

class UploadSession;

// The admissions of the file server, as the queue and the sessions use them.
class UploadAdmissions {
 public:
  virtual ~UploadAdmissions() = default;
  // True while the live admitted sessions (none closing) reach the connection limit: requesters
  // wait in the queue.
  virtual bool IsFull() = 0;
  // The admission code the user presents when it connects (see AdmissionTable).
  virtual uint32_t GetValidCode(uint32_t uid) = 0;
  // Admits the session for the user when the user holds a valid admission with that code; the
  // user's other live session, if any, is asked to close: a code admits one session at a time.
  virtual bool AdmitSession(UploadSession& session, uint32_t uid, uint32_t code) = 0;
};

struct UploadLinks {
  ConfigStore& config;
  ShareManager& shares;
  UploadNode& node;
  PointsCharge& points;
  DownloadsLogSink& downloadsLog;
  // The idle rule, the admission expiry and the service thread's period. The framed connections
  // stamp their activity on the platform clock, so the service hands that one in.
  platform::Clock& clock;
};
