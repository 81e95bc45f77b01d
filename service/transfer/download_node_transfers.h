#pragma once
// The node's view of the transfer layer (NodeTransfers) with its download half served by the
// download manager: pushed downloads and the uploaders' queue answers. The upload half (queue
// requests, connections back to downloaders) goes to the upload side given.

#include "service/node/node_links.h"
#include "service/transfer/download_manager.h"

class DownloadNodeTransfers final : public NodeTransfers {
 public:
  DownloadNodeTransfers(DownloadManager& downloads, NodeTransfers& uploads) : downloads_(downloads), uploads_(uploads) {}

  void AddTask(const PushedDownload& download) override {
    downloads_.AddTask(download.urls, download.localPath, download.seedName, download.md5, download.preview);
  }
  void OnAckQueue(uint32_t uploader, int32_t position, int32_t length) override {
    downloads_.OnAckQueue(uploader, position, length);
  }
  void OnReqQueue(uint32_t downloader, const NetAddress& from, int32_t level) override {
    uploads_.OnReqQueue(downloader, from, level);
  }
  void ConnectBack(uint32_t hostIp, uint16_t port) override { uploads_.ConnectBack(hostIp, port); }
  void ConnectBackFrom(const NetAddress& to, uint16_t localPort) override { uploads_.ConnectBackFrom(to, localPort); }

 private:
  DownloadManager& downloads_;
  NodeTransfers& uploads_;
};
