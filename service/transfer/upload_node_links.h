#pragma once
// The glue between the peer node and the upload side, both ways. UploadNodeLinks is what the
// node calls: its queue requests reach the upload queue, its connect-back requests the file
// server, and the download half of NodeTransfers goes on to the download side. PeerNodeUpload is
// what the upload side calls: the node's heartbeat, its peer records and its sending.

#include <cstdint>
#include <string>

#include "service/node/node_links.h"
#include "service/transfer/upload_links.h"

class FileServer;
class PeerNode;
class UploadQueue;

class UploadNodeLinks final : public NodeTransfers, public NodeUploads {
 public:
  UploadNodeLinks(UploadQueue& queue, FileServer& server, NodeTransfers& downloads)
      : queue_(queue), server_(server), downloads_(downloads) {}

  void AddTask(const PushedDownload& download) override;
  void OnAckQueue(uint32_t uploader, int32_t position, int32_t length, uint32_t validCode) override;
  void OnReqQueue(uint32_t downloader, const NetAddress& from, int32_t level) override;
  void ConnectBack(uint32_t hostIp, uint16_t port) override;
  void ConnectBackFrom(const NetAddress& to, uint16_t localPort) override;
  void RemoveUser(uint32_t uid) override;

 private:
  UploadQueue& queue_;
  FileServer& server_;
  NodeTransfers& downloads_;
};

class PeerNodeUpload final : public UploadNode {
 public:
  PeerNodeUpload(PeerNode& node, NodeNat& nat) : node_(node), nat_(nat) {}

  bool KeepsMappingByHeartbeat() override;
  void SendHeartbeat() override;
  bool FindPeerLevel(uint32_t uid, uint32_t& level) override;
  void SendAckQueue(uint32_t uid, const NetAddress& to, const std::string& body) override;

 private:
  PeerNode& node_;
  NodeNat& nat_;
};
