#pragma once
// The download side's links implemented over the service's parts below the transfer layer: the
// peer node, the seed-server client, the configuration store and the report sender with the
// server directory. The service's owner makes them and hands them to the DownloadManager (with its
// own implementation of DownloadNotices towards the command server).

#include <optional>
#include <string>
#include <vector>

#include "service/transfer/download_links.h"

class ConfigStore;
class PeerNode;
class ServerDirectory;

class NodeDownloadPeers final : public DownloadPeers {
 public:
  explicit NodeDownloadPeers(PeerNode& node) : node_(node) {}
  OwnIdentity Identity() override;
  bool RequestUserInfo(const std::vector<uint32_t>& uids) override;
  // The peer table's address of the peer; loopback only while the heartbeat server is on
  // loopback (a local network on one machine), never an address no peer can have.
  std::optional<PeerContact> FindPeer(uint32_t uid) override;
  void SendToPeer(uint32_t uid, const std::string& content) override;

 private:
  PeerNode& node_;
};

class SeedServerSources final : public SeedSources {
 public:
  void AddURL(const std::string& seedName, const std::string& md5, const std::string& url) override;
  void DeleteURL(const std::string& seedName, const std::string& md5, const std::string& url) override;
};

class StoreDownloadConfig final : public DownloadConfig {
 public:
  explicit StoreDownloadConfig(ConfigStore& store) : store_(store) {}
  std::string GetString(const std::string& key) override;
  int32_t GetInt(const std::string& key) override;

 private:
  ConfigStore& store_;
};

// Reports go to the server directory's "YZC" destination; none is sent without one.
class DirectoryReportOutlet final : public DownloadReportOutlet {
 public:
  explicit DirectoryReportOutlet(ServerDirectory& directory) : directory_(directory) {}
  void Send(DownloadReport& report, uint64_t fileSize) override;

 private:
  ServerDirectory& directory_;
};
