#pragma once
// The download tasks, and the transfer engine as peer messages reach it (filled in with the
// transfer engine; until then a pushed download is named on the console and the rest is
// ignored).

#include <cstdint>

#include "service/messages/net_address.h"
#include "service/node/node_links.h"

class DownloadManager final : public NodeTransfers {
 public:
  DownloadManager() = default;
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  // Ends the manager's thread.
  void Stop() {}

  // NodeTransfers
  void AddTask(const PushedDownload& download) override;
  void OnAckQueue(uint32_t, int32_t, int32_t, uint32_t) override {}
  void OnReqQueue(uint32_t, const NetAddress&, int32_t) override {}
  void ConnectBack(uint32_t, uint16_t) override {}
  void ConnectBackFrom(const NetAddress&, uint16_t) override {}
};
