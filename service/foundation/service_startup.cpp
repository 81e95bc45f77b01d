#include "service/foundation/service_startup.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/named_mutex.h"
#include "platform/program_dir.h"
#include "service/command/admin_server.h"
#include "service/command/updater.h"
#include "service/foundation/config_store.h"
#include "service/foundation/file_name_classifier.h"
#include "service/foundation/filter_lists.h"
#include "service/foundation/friend_list.h"
#include "service/foundation/log_uploader.h"
#include "service/foundation/report_sender.h"
#include "service/foundation/server_directory.h"
#include "service/foundation/service_lifecycle.h"
#include "service/foundation/wait_for_internet.h"
#include "service/foundation/word_filter.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/peer_node.h"
#include "service/transfer/download_adapters.h"
#include "service/transfer/download_manager.h"
#include "service/transfer/download_node_transfers.h"
#include "service/transfer/user_svr_points_charge.h"
#include "service/transfer/file_server.h"
#include "service/transfer/share_manager.h"
#include "service/transfer/upload_queue.h"

namespace {

// A manager that could not be made ends the service rather than failing later on a null.
template <typename T>
T* Require(T* manager, const char* name) {
  if (!manager) {
    LogPrintf("VornSvr: out of memory while creating %s", name);
    ServiceExit(1);
  }
  return manager;
}

// Creates the manager in its class slot and returns the new instance.
template <typename T>
T* CreateManager(const char* name) {
  T::CreateInstance();
  return Require(T::GetInstance(), name);
}

// The configuration names a user when it holds a user id or an e-mail address.
bool NamesUser(ConfigStore& config) { return config.GetInt("UID") != 0 || !config.GetString("Email").empty(); }

// The two log files of the program folder are emptied at every start.
void EmptyLogFiles() {
  for (const char* name : {"vornsvr.log", "vodlog.txt"}) {
    if (FILE* file = platform::OpenFile(platform::JoinPath(GetProgramDir(), name), "wb")) std::fclose(file);
  }
}

// WIRING (moves to the service's owner): the updater's notices go to the command server, and
// the end of an installation is the orderly exit.
class CommandServerNotices final : public UpdateNoticeSink {
 public:
  bool SendToUI(const std::string& text) override { return g_adminServer->SendToUI(text); }
};

// WIRING (moves to the service's owner): the download side.
class CommandServerDownloadNotices final : public DownloadNotices {
 public:
  void SendToUI(const std::string& text) override { g_adminServer->SendToUI(text); }
};

NodeTransfersRelay& NodeTransfersOfService() {
  static NodeTransfersRelay transfers(*DefaultNodeLinks().transfers);
  return transfers;
}

// The download manager over the node, the seed server, the settings, the report server and the
// points account; it lives as long as the process.
void CreateDownloadManager() {
  static NodeDownloadPeers peers(*g_peerNode);
  static SeedServerSources seeds;
  static CommandServerDownloadNotices notices;
  static StoreDownloadConfig config(*g_configStore);
  static DirectoryReportOutlet reports(*g_serverDirectory);
  static UserSvrPointsCharge points(*g_peer2UserSvr);
  static NoUrlSources urls;
  static DownloadManager downloads(
      DownloadLinks{peers, seeds, notices, config, reports, points, platform::GetClock(), platform::SpawnDetached},
      urls);
  static DownloadNodeTransfers transfers(downloads, *DefaultNodeLinks().transfers);
  NodeTransfersOfService().Bind(transfers);
  downloads.Start();
  // An orderly end gives every writer back, so the downloads resume from their bitmaps.
  AddExitHook([] { downloads.Stop(); });
}

void CreateManagers() {
  // The settings and the filters come first: everything after reads them.
  ConfigStore::CreateInstance();
  g_configStore = Require(ConfigStore::GetInstance(), "ConfigStore");
  g_configStore->Load();
  PrepareFilters(*g_configStore);
  g_fileWordFilter = Require(new WordFilter(0), "WordFilter");
  g_msgWordFilter = Require(new WordFilter(1), "WordFilter");

  g_adminServer = CreateManager<AdminServer>("AdminServer");
  delete g_friendList;
  g_friendList = Require(new FriendList(), "FriendList");
  g_fileNameClassifier = Require(new FileNameClassifier(), "FileNameClassifier");
  g_shareManager = CreateManager<ShareManager>("ShareManager");

  // The command server listens from here on, before the managers below exist.
  g_adminServer->Start();

  g_fileServer = CreateManager<FileServer>("FileServer");
  g_uploadQueue = CreateManager<UploadQueue>("UploadQueue");
  NodeLinks nodeLinks = DefaultNodeLinks();
  nodeLinks.transfers = &NodeTransfersOfService();
  delete g_peerNode;
  g_peerNode = Require(new (std::nothrow) PeerNode(nodeLinks), "PeerNode");
  g_shareManager->SetPunishedCheck([] { return g_peerNode != nullptr && g_peerNode->IsPunished(); });
  g_peer2UserSvr = CreateManager<MPeer2UserSvr>("MPeer2UserSvr");
  g_logUploader = CreateManager<LogUploader>("LogUploader");
  static CommandServerNotices updaterNotices;
  Updater* updater = Require(new (std::nothrow) Updater(*g_configStore, updaterNotices, UpdaterPaths::ForService(),
                                                        [] { ServiceExit(0); }),
                             "Updater");
  updater->Start();
  g_serverDirectory = CreateManager<ServerDirectory>("ServerDirectory");
  g_serverDirectory->Load();
  CreateDownloadManager();
  MarkManagersCreated();
}

// Logs in when the configuration names a user; otherwise waits until the user interface's
// log-in has stored one (that log-in is then the user interface's own).
void LoginOrWaitForUser() {
  if (NamesUser(*g_configStore)) {
    g_serverDirectory->LoginAll();
    return;
  }
  while (!NamesUser(*g_configStore)) {
    if (!platform::GetClock().SleepMs(5000, &ServiceRunningFlag())) ServiceExit(0);
    LogLine(GBK("读不到用户ID"));
    g_configStore->Load();
  }
}

}  // namespace

void ApplyClockScaleFromEnvironment() {
  const char* text = std::getenv("VORN_CLOCK_SCALE");
  if (!text || !*text) return;
  char* end = nullptr;
  double factor = std::strtod(text, &end);
  if (end != text && *end == '\0' && factor > 0) platform::GetClock().SetScale(factor);
}

int RunService() {
  InstallExitSignals();
  ApplyClockScaleFromEnvironment();
  std::setvbuf(stdout, nullptr, _IOLBF, 0);

  // One service per program folder; a second one leaves at once without touching anything.
  const std::string folder = platform::ProgramDirNative();
  if (platform::ProgramDirGbk().empty()) {
    LogErrorFormat("VornSvr: the program folder's name cannot be written in GBK: %s\n", folder.c_str());
    return 1;
  }
  static platform::NamedMutex instanceMutex;
  if (!instanceMutex.TryAcquire("VornSvr")) {
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
      LogErrorFormat("VornSvr: the program folder cannot be used: %s\n", folder.c_str());
      return 1;
    }
    return 0;
  }
  // Relative paths of the service resolve in the program folder, as when Windows starts it there.
  if (::chdir(folder.c_str()) != 0) {
    LogErrorFormat("VornSvr: cannot enter the program folder %s\n", folder.c_str());
    return 1;
  }
  EmptyLogFiles();
  // No settings write is cut short by the end of the process.
  AddExitHook([] {
    if (g_configStore) g_configStore->HoldForExit(2000);
  });

  if (!WaitForInternet(ConfigStore::PeekServerHosts(), &ServiceRunningFlag())) ServiceExit(0);
  ReportSender::Start();
  CreateManagers();
  LoginOrWaitForUser();

  g_fileServer->Start();
  g_uploadQueue->StartThread();
  g_shareManager->Start(g_configStore->GetString("PubRoot"));
  g_configStore->LoadFriends();
  g_peerNode->Start(true);
  LogPrintf("VornSvr started in %s", folder.c_str());

  // The entry thread has nothing more to do; the process ends through ServiceExit.
  for (;;) ::pause();
}
