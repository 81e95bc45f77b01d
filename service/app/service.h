#pragma once
// The service: the one object that owns every part of it. Start builds the parts and hands each
// the references it needs, then runs the start-up steps in their fixed order; Stop ends them in
// reverse. The parts are built in the order of what they need (the parts that only hold state
// before they are needed: the node's identity, its transport and the server directory come before
// the node, which needs them); the steps anyone can observe (files read and written, sockets,
// servers asked) run in the start-up order: configuration and word filters, command server,
// server directory, log-in (or the wait for a user), file server, upload queue, shares, friends,
// peer node.
//
// home is the program folder (ending in "/" or not), the one platform::ProgramDirNative() names:
// the parts find their files there.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/named_mutex.h"

class AdminServer;
class ConfigStore;
class DirectoryLogin;
class DownloadManager;
class FileNameClassifier;
class FileServer;
class FriendList;
class LogUploader;
class MPeer2SeedSvr;
class MPeer2UserSvr;
class NatChecker;
class NodeIdentity;
class NodeTransport;
class PeerNode;
class ReportSender;
class ServerDirectory;
class ServiceNat;
class ServiceShares;
class ShareManager;
class StoreConfig;
class TimedJobs;
class UploadQueue;
class UploaderLinks;
class Updater;
class WordFilter;

class Service {
 public:
  enum class StartResult {
    kStarted,
    kStopped,          // a stop was asked for before start-up was through
    kAlreadyRunning,   // another service runs in the program folder: nothing was touched
    kUnusableFolder,   // the program folder cannot be used (reported on the console)
  };

  explicit Service(std::string home);
  // Stops.
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // The service program: the termination signals, Start, the wait for a stop request, Stop. The
  // exit code: 1 when the program folder cannot be used, else 0.
  int Run();

  // The start-up. Call Stop afterwards whatever it returned.
  StartResult Start();
  // Ends every wait of start-up and makes Run stop the service; safe from any thread. The
  // termination signals and the command server's "stop" requests end here.
  void RequestStop();
  // Stops the listeners, ends every thread in reverse start order, uploads the points not yet
  // registered, deletes the UPnP port mappings, then destroys the parts in reverse creation order
  // and gives back the program folder. Nothing of the parts is left; Start may run again.
  void Stop();

  // The parts, between Start and Stop (tests).
  ConfigStore& Config() { return *config_; }
  AdminServer& Admin() { return *admin_; }
  ServerDirectory& Directory() { return *directory_; }
  NodeIdentity& Identity() { return *identity_; }
  PeerNode& Node() { return *node_; }
  NatChecker& Nat() { return *nat_; }

 private:
  // Waits until the configuration names a user (true), or a stop is asked for (false).
  bool LoginOrWaitForUser();
  void BuildParts();
  void StopThreads();
  void Flush();
  void DestroyParts();

  const std::string home_;
  std::atomic<bool> running_{false};  // false once a stop is asked for; every long wait reads it
  std::mutex stateLock_;              // guards the two fields below
  std::condition_variable stopAsked_;
  bool stopRequested_ = false;
  std::mutex stopLock_;  // one Stop at a time
  bool started_ = false;
  platform::NamedMutex instance_;
  int previousFolder_ = -1;  // the working folder before Start (a descriptor)

  // The parts, in creation order.
  std::unique_ptr<ReportSender> reports_;
  std::unique_ptr<ConfigStore> config_;
  std::unique_ptr<WordFilter> fileFilter_;
  std::unique_ptr<WordFilter> messageFilter_;
  std::unique_ptr<AdminServer> admin_;
  std::unique_ptr<FriendList> friends_;
  std::unique_ptr<FileNameClassifier> classifier_;
  std::unique_ptr<NodeIdentity> identity_;
  std::unique_ptr<ShareManager> shares_;
  std::unique_ptr<DownloadManager> downloads_;
  std::unique_ptr<FileServer> fileServer_;
  std::unique_ptr<UploadQueue> uploadQueue_;
  std::unique_ptr<StoreConfig> nodeConfig_;
  std::unique_ptr<NodeTransport> transport_;
  std::unique_ptr<NatChecker> nat_;
  std::unique_ptr<ServerDirectory> directory_;
  std::unique_ptr<MPeer2UserSvr> userClient_;
  std::unique_ptr<MPeer2SeedSvr> seedClient_;
  std::unique_ptr<UploaderLinks> uploaderLinks_;
  std::unique_ptr<LogUploader> logUploader_;
  std::unique_ptr<Updater> updater_;
  std::unique_ptr<DirectoryLogin> nodeLogin_;
  std::unique_ptr<ServiceNat> nodeNat_;
  std::unique_ptr<TimedJobs> nodeJobs_;
  std::unique_ptr<ServiceShares> nodeShares_;
  std::unique_ptr<PeerNode> node_;
};
