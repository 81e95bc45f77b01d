#pragma once
// The node's view of the transfer layer (NodeTransfers) with its download half served by the
// download manager: pushed downloads and the uploaders' queue answers. The upload half (queue
// requests, connections back to downloaders) goes to the upload side given.

#include <atomic>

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

// The node is made before the download manager, which needs the node: the node is given this relay,
// which passes every call to the fallback until the transfers that need the node exist and are
// bound. No datagram reaches it before the node starts.
class NodeTransfersRelay final : public NodeTransfers {
 public:
  explicit NodeTransfersRelay(NodeTransfers& fallback) : target_(&fallback) {}
  void Bind(NodeTransfers& target) { target_ = &target; }

  void AddTask(const PushedDownload& download) override { target_.load()->AddTask(download); }
  void OnAckQueue(uint32_t uploader, int32_t position, int32_t length) override {
    target_.load()->OnAckQueue(uploader, position, length);
  }
  void OnReqQueue(uint32_t downloader, const NetAddress& from, int32_t level) override {
    target_.load()->OnReqQueue(downloader, from, level);
  }
  void ConnectBack(uint32_t hostIp, uint16_t port) override { target_.load()->ConnectBack(hostIp, port); }
  void ConnectBackFrom(const NetAddress& to, uint16_t localPort) override {
    target_.load()->ConnectBackFrom(to, localPort);
  }

 private:
  std::atomic<NodeTransfers*> target_;
};
