#pragma once
// The service: the one object that owns every part of it. Start builds the parts in the order of
// what each needs (the node's identity and transport, the NAT checker, the server directory, the
// user-server client and the updater come before the node, which is handed them) and hands each
// part the references it needs; the steps anyone can observe (files read and written, sockets,
// servers asked) run in the start-up order: configuration and word filters, command server,
// server directory, log-in (or the wait for a user), file server, upload queue, shares, friends,
// peer node. Stop ends the threads in reverse start order, flushes, and destroys the parts in
// reverse creation order.
//
// home is the program folder (ending in "/" or not), the one platform::ProgramDirNative() names:
// the parts find their files there.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/named_mutex.h"

class AccountCommandsAdapter;
class AdminServer;
class ConfigStore;
class CommandTable;
class DirectoryLogin;
class DirectoryReportOutlet;
class DirectoryUpload;
class DownloadManager;
class FileNameClassifier;
class FileServer;
class FriendList;
class FriendStore;
class FriendsLogRelay;
class LogUploader;
class MPeer2SeedSvr;
class MPeer2UserSvr;
class NatChecker;
class NodeDownloadPeers;
class NodeRoutes;
class NodeIdentity;
class NodeTransport;
class PeerCommandsAdapter;
class PeerNode;
class PeerNodeFriends;
class PeerNodeUpload;
class ReportSender;
class ServerDirectory;
class ServiceCommandLinks;
class ServiceDirectoryServer;
class ServiceNat;
class ServiceShares;
class ShareManager;
class StoreConfig;
class TimedJobs;
class UploadCommandsAdapter;
class UploadQueue;
class UploadRelay;
class UploaderLinks;
class LinkedDesktopProgram;
class Updater;
class UserSvrPointsCharge;
class WordFilter;

class Service final {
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
  // and gives back the program folder. Nothing of the parts is left; Start may run again. Never
  // called on a thread of a part (it joins them): those ask with RequestStop.
  void Stop();

  // Parts, between Start and Stop (tests).
  AdminServer& Admin() { return *admin_; }
  NodeIdentity& Identity() { return *identity_; }
  PeerNode& Node() { return *node_; }
  DownloadManager& Downloads() { return *downloads_; }
  MPeer2UserSvr& UserClient() { return *userClient_; }
  const CommandTable& Commands() const { return *commands_; }

 private:
  // Logs in when the configuration names a user, else waits until one is stored (the log-in is
  // then the user interface's). False when a stop was asked for.
  bool LoginOrWaitForUser();
  // Registers the command groups and starts the command server, once every part exists.
  void StartCommandServer();
  // What a new command link sets off, and what the words STOPSERVICE and NewVersion reach.
  friend class ServiceCommandLinks;
  void BuildParts();
  void StopThreads();
  void Flush();
  void DestroyParts();

  const std::string home_;
  std::string homeGbk_;  // the program folder as GBK text, from Start on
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
  std::unique_ptr<ServiceCommandLinks> commandLinks_;
  std::unique_ptr<CommandTable> commands_;
  std::unique_ptr<AdminServer> admin_;
  std::unique_ptr<FriendsLogRelay> friendsLog_;
  std::unique_ptr<FriendStore> friendStore_;
  std::unique_ptr<FileNameClassifier> classifier_;
  std::unique_ptr<NodeIdentity> identity_;
  std::unique_ptr<ShareManager> shares_;
  std::unique_ptr<UploadRelay> uploadRelay_;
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
  std::unique_ptr<LinkedDesktopProgram> desktop_;
  std::unique_ptr<Updater> updater_;
  std::unique_ptr<DirectoryLogin> nodeLogin_;
  std::unique_ptr<ServiceNat> nodeNat_;
  std::unique_ptr<TimedJobs> nodeJobs_;
  std::unique_ptr<ServiceShares> nodeShares_;
  std::unique_ptr<PeerNode> node_;
  std::unique_ptr<PeerNodeFriends> nodeFriends_;
  std::unique_ptr<FriendList> friends_;
  std::unique_ptr<PeerNodeUpload> nodeUpload_;
  std::unique_ptr<UserSvrPointsCharge> uploadPoints_;
  std::unique_ptr<NodeDownloadPeers> downloadPeers_;
  std::unique_ptr<NodeRoutes> downloadRoutes_;
  std::unique_ptr<DirectoryReportOutlet> downloadReports_;
  std::unique_ptr<DownloadManager> downloads_;
  std::unique_ptr<UploadCommandsAdapter> uploadCommands_;
  std::unique_ptr<PeerCommandsAdapter> peerCommands_;
  std::unique_ptr<AccountCommandsAdapter> accountCommands_;
  std::unique_ptr<ServiceDirectoryServer> directoryServer_;
  std::unique_ptr<DirectoryUpload> directoryUpload_;
};
