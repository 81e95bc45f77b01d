#pragma once
// What the download side needs of the rest of the service, each behind a small interface that the
// service's owner implements and hands in: the peer node (who this user is, the peers' addresses,
// the queue request), the seed server, the user interface's notices (UiSink), the configuration
// (the node's view of it) and the report server. Tests hand in recording stand-ins.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/program_launcher.h"
#include "service/foundation/ui_sink.h"
#include "service/node/node_links.h"
#include "service/node/seed_server_links.h"
#include "service/transfer/block_writer_links.h"
#include "service/transfer/route_node.h"

class DownloadReport;

// This user as the node's log-in card says.
struct OwnIdentity {
  uint32_t uid = 0;
  uint16_t level = 0;
  uint32_t publicIp = 0;  // host order
  uint32_t points = 0;
};

// Where a peer's file server listens (host order) and whether the peer sits behind a gateway.
struct PeerContact {
  uint32_t ip = 0;
  uint16_t port = 0;
  bool behindNat = false;
};

// The peer node.
class DownloadPeers {
 public:
  virtual ~DownloadPeers() = default;
  virtual OwnIdentity Identity() = 0;
  // Asks the heartbeat server for the records of at most 50 users and waits (bounded) for the
  // answer; false when the request could not be made.
  virtual bool RequestUserInfo(const std::vector<uint32_t>& uids) = 0;
  // The peer's address when the node knows one it may connect to.
  virtual std::optional<PeerContact> FindPeer(uint32_t uid) = 0;
  // A source waits on the peer: the node keeps what it knows of the peer, however long the peer's
  // queue keeps it quiet, until the source releases it. Each hold has its release.
  virtual void HoldPeer(uint32_t uid) = 0;
  virtual void ReleasePeer(uint32_t uid) = 0;
  // Sends a peer-message content ("Cnt") to the user, relayed by the heartbeat server.
  virtual void SendToPeer(uint32_t uid, const std::string& content) = 0;
};

// The report server: sends a finished download's report (the file's size filled in); never waits.
class DownloadReportOutlet {
 public:
  virtual ~DownloadReportOutlet() = default;
  virtual void Send(DownloadReport& report, uint64_t fileSize) = 0;
};

struct DownloadLinks {
  DownloadPeers& peers;
  // The node's side of the routes through gateways.
  RouteNode& routes;
  SeedSources& seeds;
  // TASKOVER notices (kept for later when no user interface is connected).
  UiSink& ui;
  // "PubRoot", "UID", "MediaPlayer".
  NodeConfig& config;
  DownloadReportOutlet& reports;
  PointsCharge& points;
  platform::Clock& clock;
  // Starts the preview player (platform::SpawnDetached in the service).
  platform::ProgramLauncher launch;
};
