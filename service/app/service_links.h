#pragma once
// The service's implementations of the interfaces the lower layers declare for what they need of
// the rest of the service: each forwards to the parts the service owns, handed in by reference.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/command/friend_list.h"
#include "service/command/friend_store.h"
#include "service/foundation/log_uploader.h"
#include "service/node/node_links.h"
#include "service/transfer/upload_links.h"

class ConfigStore;
class FileServer;
class MPeer2UserSvr;
class NodeIdentity;
class PushCacheFolder;
class ReportSender;
class ServerDirectory;
class ShareManager;
class Updater;
class UploadQueue;
class WordFilter;

// The configuration store and the account's friend list as the node reads them.
class StoreConfig final : public NodeConfig {
 public:
  StoreConfig(ConfigStore& config, FriendStore& friends) : config_(config), friends_(friends) {}
  std::string GetString(const std::string& key) override;
  int32_t GetInt(const std::string& key) override;
  bool SetString(const std::string& key, const std::string& value) override;
  std::string ReadFriends() override;

 private:
  ConfigStore& config_;
  FriendStore& friends_;
};

// The periodic jobs of the updater, the user-server client (points refresh), the reports (ping)
// and the cache folder of pushed downloads (the share root's, read at the first use).
class TimedJobs final : public NodeTimedJobs {
 public:
  TimedJobs(Updater& updater, MPeer2UserSvr& users, ReportSender& reports, ServerDirectory& directory,
            ConfigStore& config, platform::Clock& clock);
  ~TimedJobs() override;
  void AnnounceNewVersion() override;
  void QueueChgAccount(int32_t change, const std::string& reason) override;
  void SendPingReport() override;
  void PrepareCacheFolder(bool clear) override;
  std::string CacheFolderPath(const std::string& fileName) override;

 private:
  const PushCacheFolder& Folder();

  Updater& updater_;
  MPeer2UserSvr& users_;
  ReportSender& reports_;
  ServerDirectory& directory_;
  ConfigStore& config_;
  platform::Clock& clock_;
  std::once_flag folderRead_;
  std::unique_ptr<PushCacheFolder> folder_;
};

// The shares, the friend descriptions and the word filters as peer requests read them.
class ServiceShares final : public NodeShares {
 public:
  ServiceShares(ShareManager& shares, const WordFilter& fileFilter, const WordFilter& messageFilter,
                FriendStore& friends)
      : shares_(shares), fileFilter_(fileFilter), messageFilter_(messageFilter), friends_(friends) {}
  bool IsSharedPath(const std::string& virtualPath) override;
  void MakeDirListMessage(const std::string& path, std::vector<std::string>& parts) override;
  std::string FileDigest(const std::string& virtualPath) override;
  void StoreDescription(uint32_t uid, const std::string& cnt) override;
  std::string ReadUserDescription(uint32_t uid) override;
  bool HasHiddenSuffix(const std::string& name) override;
  bool IsForbiddenFileName(const std::string& name) override;
  bool IsForbiddenChat(const std::string& text) override;
  std::string PunishMarkerPath() override;

 private:
  ShareManager& shares_;
  const WordFilter& fileFilter_;
  const WordFilter& messageFilter_;
  FriendStore& friends_;
};

// The log uploader's settings, the user's id and the friends change log.
class UploaderLinks final : public LogUploaderLinks {
 public:
  UploaderLinks(ConfigStore& config, NodeIdentity& identity, FriendStore& friends)
      : config_(config), identity_(identity), friends_(friends) {}
  std::string GetString(const std::string& key) override;
  int32_t GetInt(const std::string& key) override;
  uint32_t MyUid() override;
  void ClearFriendsLog(const std::string& confirmedLog) override;

 private:
  ConfigStore& config_;
  NodeIdentity& identity_;
  FriendStore& friends_;
};

// The friend store is built before the log uploader (which clears its change log) and uploads
// through this relay, bound to the uploader as soon as that exists, before anything starts.
// Uploads before the binding (none happen: the store uploads from the start-up's friend step on)
// are dropped; the log keeps them for the next upload.
class FriendsLogRelay final : public FriendsLogQueue {
 public:
  void Bind(LogUploader& uploader) { uploader_ = &uploader; }
  void QueueFriendsLog(const std::string& text) override;

 private:
  LogUploader* uploader_ = nullptr;
};

// The peer node calls up into the transfer side, which is built after it (the upload queue, the
// file server and the download manager all reach the node): the node is built with this relay as
// its uploads, transfers and downloads, and the relay is bound to those parts as soon as they
// exist, before anything starts. Calls before the binding (none happen: the node is not yet
// started) are dropped.
class UploadRelay final : public NodeTransfers, public NodeUploads, public NodeDownloads {
 public:
  void Bind(UploadQueue& queue, FileServer& server, NodeDownloads& downloads) {
    queue_ = &queue;
    server_ = &server;
    downloads_ = &downloads;
  }
  void AddTask(const PushedDownload& download) override;
  void OnAckQueue(uint32_t uploader, int32_t position, int32_t length, uint32_t validCode) override;
  bool OnFileDigest(uint32_t peer, const std::string& sid, const std::string& path, const std::string& digest) override;
  void OnReqQueue(uint32_t downloader, const NetAddress& from, int32_t level) override;
  void ConnectBack(uint32_t hostIp, uint16_t port) override;
  void ConnectBackFrom(const NetAddress& to, uint16_t localPort) override;
  void RemoveUser(uint32_t uid) override;

 private:
  UploadQueue* queue_ = nullptr;
  FileServer* server_ = nullptr;
  NodeDownloads* downloads_ = nullptr;
};
