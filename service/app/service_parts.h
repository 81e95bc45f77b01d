#pragma once
// The parts of the service, declared in the order Service creates them: each part takes
// references only to parts declared above it, so destroying them in reverse declaration order
// (what a C++ object does with its members) never leaves a part holding a reference to one that
// is gone; between two starts Service moves them into a local structure that goes out of scope.
// The parts' threads are not this structure's business: Service stops them explicitly, in its
// own order, before anything is destroyed.

#include <memory>

class CardCheck;
class AdminServer;
class CommandTable;
class ConfigStore;
class DirectoryReportOutlet;
class DirectoryUpload;
class DownloadManager;
class FileNameClassifier;
class FileServer;
class ForbiddenWordSet;
class FriendList;
class FriendStore;
class FriendsLogRelay;
class LinkedDesktopProgram;
class LogUploader;
class MPeer2SeedSvr;
class MPeer2UserSvr;
class NatChecker;
class NodeIdentity;
class NodeTransport;
class PeerNode;
class PeerNodeRoutes;
class PeerNodeUpload;
class ReportSender;
class ServerDirectory;
class ServiceCommandLinks;
class ServiceShares;
class ShareManager;
class StoreConfig;
class TextCodec;
class TimedJobs;
class Updater;
class UploadQueue;
class UploadRelay;
class UploaderLinks;
class UserSvrPointsCharge;
class WordFilter;

struct ServiceParts {
  // The keys of the key file as read at start: the text codec and the check of cards and tickets.
  std::unique_ptr<TextCodec> codec_;
  std::unique_ptr<CardCheck> cardCheck_;
  std::unique_ptr<ReportSender> reports_;
  std::unique_ptr<ConfigStore> config_;
  // The words of both filter lists, which both filters check against.
  std::unique_ptr<ForbiddenWordSet> forbiddenWords_;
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
  std::unique_ptr<TimedJobs> nodeJobs_;
  std::unique_ptr<ServiceShares> nodeShares_;
  std::unique_ptr<PeerNode> node_;
  std::unique_ptr<FriendList> friends_;
  std::unique_ptr<PeerNodeUpload> nodeUpload_;
  std::unique_ptr<UserSvrPointsCharge> uploadPoints_;
  std::unique_ptr<FileServer> fileServer_;
  std::unique_ptr<UploadQueue> uploadQueue_;
  std::unique_ptr<PeerNodeRoutes> downloadRoutes_;
  std::unique_ptr<DirectoryReportOutlet> downloadReports_;
  std::unique_ptr<DownloadManager> downloads_;
  std::unique_ptr<DirectoryUpload> directoryUpload_;
};
