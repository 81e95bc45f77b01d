#pragma once
// What the download side needs of the rest of the service, each behind a small interface that the
// part itself implements and the service's owner hands in: the peer node (who this user is, the
// peers' addresses, the queue request), the seed server, the user interface's notices (UiSink), the configuration
// (the node's view of it) and the report server. Tests hand in recording stand-ins.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/program_launcher.h"
#include "service/foundation/download_report.h"
#include "service/foundation/ui_sink.h"
#include "service/node/download_peers.h"
#include "service/node/node_links.h"
#include "service/node/seed_server_links.h"
#include "service/transfer/block_writer_links.h"
#include "service/transfer/route_node.h"

struct DownloadLinks {
  // The peer node (download_peers.h).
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
  // How the block writers write their data files.
  DataWriteCall dataWrite = SystemDataWrite;
};
