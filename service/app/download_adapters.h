#pragma once
// The download side's links implemented over the service's parts: the routes over the node, its
// NAT checker and the log uploader, and the reports over the report sender with the server
// directory. The service makes them and hands them to the DownloadManager with the peer node, the
// seed-server client, the command server (UiSink) and the node's configuration view.

#include <optional>
#include <string>
#include <vector>

#include "service/transfer/download_links.h"
#include "service/transfer/route_node.h"

class LogUploader;
class NatChecker;
class PeerNode;
class ReportSender;
class ServerDirectory;

// The routes' view of the node: its NAT checker (the record once the detection ran, UPnP
// mappings of extra ports), the peers' NAT records, the heartbeat server and the NAT log.
class NodeRoutes final : public RouteNode {
 public:
  NodeRoutes(PeerNode& node, NatChecker& checker, LogUploader& log) : node_(node), checker_(checker), log_(log) {}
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
