#pragma once
// The download side's links implemented over the service's parts: the peer node and the report
// sender with the server directory. The service makes them and hands them to the DownloadManager
// with the seed-server client, the command server (UiSink) and the node's configuration view.

#include <optional>
#include <string>
#include <vector>

#include "service/transfer/download_links.h"
#include "service/transfer/route_node.h"

class LogUploader;
class NatChecker;
class PeerNode;
class ServiceNat;
class ReportSender;
class ServerDirectory;

class NodeDownloadPeers final : public DownloadPeers {
 public:
  explicit NodeDownloadPeers(PeerNode& node) : node_(node) {}
  OwnIdentity Identity() override;
  bool RequestUserInfo(const std::vector<uint32_t>& uids) override;
  // The peer table's address of the peer; loopback only while the heartbeat server is on
  // loopback (a local network on one machine), never an address no peer can have.
  std::optional<PeerContact> FindPeer(uint32_t uid) override;
  void HoldPeer(uint32_t uid) override;
  void ReleasePeer(uint32_t uid) override;
  void SendToPeer(uint32_t uid, const std::string& content) override;

 private:
  PeerNode& node_;
};

// The routes' view of the node: its NAT checker (the record once the detection ran, UPnP
// mappings of extra ports), the peers' NAT records, the heartbeat server and the NAT log.
class NodeRoutes final : public RouteNode {
 public:
  NodeRoutes(PeerNode& node, NatChecker& checker, ServiceNat& nat, LogUploader& log)
      : node_(node), checker_(checker), nat_(nat), log_(log) {}
  std::optional<NatInfo> OwnNat() override;
  std::optional<NatInfo> PeerNat(uint32_t uid) override;
  bool HasNoPublicPort() override;
  bool IsFullConeNat() override;
  bool HasUpnpMapping() override;
  bool MapPort(uint16_t port) override;
  void UnmapPort(uint16_t port) override;
  NetAddress HeartbeatAddress() override;
  bool MayConnectTo(uint32_t hostIp) override;
  void QueueNatLog(const std::string& text) override;

 private:
  PeerNode& node_;
  NatChecker& checker_;
  ServiceNat& nat_;
  LogUploader& log_;
};

// Reports go to the server directory's "YZC" destination through the report sender; none is sent
// without one.
class DirectoryReportOutlet final : public DownloadReportOutlet {
 public:
  DirectoryReportOutlet(ReportSender& sender, ServerDirectory& directory) : sender_(sender), directory_(directory) {}
  void Send(DownloadReport& report, uint64_t fileSize) override;

 private:
  ReportSender& sender_;
  ServerDirectory& directory_;
};
