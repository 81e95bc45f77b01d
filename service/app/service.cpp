#include "service/app/service.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "common/gbk_text.h"
#include "common/keys.h"
#include "common/log.h"
#include "common/text_codec.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/program_launcher.h"
#include "platform/text_encoding.h"
#include "platform/thread_count.h"
#include "platform/thread_name.h"
#include "service/app/service_links.h"
#include "service/app/stop_signals.h"
#include "service/command/account_commands.h"
#include "service/command/admin_server.h"
#include "service/command/command_links.h"
#include "service/command/command_table.h"
#include "service/command/download_commands.h"
#include "service/command/peer_commands.h"
#include "service/command/seed_commands.h"
#include "service/command/service_commands.h"
#include "service/command/setting_commands.h"
#include "service/command/share_commands.h"
#include "service/command/upload_commands.h"
#include "service/command/friend_commands.h"
#include "service/command/friend_list.h"
#include "service/command/friend_store.h"
#include "service/command/desktop_program.h"
#include "service/command/updater.h"
#include "service/command/user_commands.h"
#include "service/foundation/config_store.h"
#include "service/foundation/directory_report_outlet.h"
#include "service/foundation/file_name_classifier.h"
#include "service/foundation/filter_lists.h"
#include "service/foundation/log_uploader.h"
#include "service/foundation/report_sender.h"
#include "service/foundation/server_directory.h"
#include "service/foundation/wait_for_internet.h"
#include "service/foundation/word_filter.h"
#include "service/messages/signed_card.h"
#include "service/node/m_peer2_seed_svr.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/nat_checker.h"
#include "service/node/node_identity.h"
#include "service/node/node_transport.h"
#include "service/node/peer_node.h"
#include "service/transfer/directory_upload.h"
#include "service/transfer/download_manager.h"
#include "service/transfer/file_server.h"
#include "service/transfer/peer_node_routes.h"
#include "service/transfer/share_manager.h"
#include "service/transfer/upload_node_links.h"
#include "service/transfer/upload_queue.h"
#include "service/transfer/user_svr_points_charge.h"

namespace {

// The configuration names a user when it holds a user id or an e-mail address.
bool NamesUser(ConfigStore& config) { return config.GetInt("UID") != 0 || !config.GetString("Email").empty(); }

// "vodlog.txt" of the program folder is emptied at every start. The service's own output goes
// to standard output, which whoever starts it (the run command, the desktop program) appends to
// the folder's "VornSvr.log": no empty log of a name that differs from it only in case sits beside
// it, and a restart never empties it.
void EmptyLogFiles(const std::string& folderGbk) {
  if (FILE* file = platform::OpenFile(platform::JoinPath(folderGbk, "vodlog.txt"), "wb")) std::fclose(file);
}

// Sets the platform clock's speed from the environment variable VORN_CLOCK_SCALE (a factor above
// 0), so end-to-end tests need not wait out the start-up's 5-second pauses.
void ApplyClockScaleFromEnvironment(platform::Clock& clock) {
  const char* text = std::getenv("VORN_CLOCK_SCALE");
  if (!text || !*text) return;
  char* end = nullptr;
  const double factor = std::strtod(text, &end);
  if (end != text && *end == '\0' && factor > 0) clock.SetScale(factor);
}

// The stand-in gateway's SSDP port on a local network: 1900 unless VORN_UPNP_SSDP_PORT names another.
uint16_t LocalSsdpPort() {
  constexpr uint16_t kSsdpPort = 1900;
  const char* text = std::getenv("VORN_UPNP_SSDP_PORT");
  if (text == nullptr || *text == '\0') return kSsdpPort;
  char* end = nullptr;
  const unsigned long port = std::strtoul(text, &end, 10);
  return *end == '\0' && port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kSsdpPort;
}

// The bound of the service's log file: 16 MiB, unless VORN_LOG_BYTES names another size in bytes
// (tests, which show the bound with a small one).
uint64_t LogFileBytes() {
  constexpr uint64_t kLogFileBytes = 16u << 20;
  const char* text = std::getenv("VORN_LOG_BYTES");
  if (text == nullptr || *text < '0' || *text > '9') return kLogFileBytes;
  char* end = nullptr;
  const unsigned long long bytes = std::strtoull(text, &end, 10);
  return *end == '\0' && bytes > 0 ? bytes : kLogFileBytes;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// The command server runs these only while every part exists: it starts once they are built and
// stops before they go.
class ServiceCommandLinks final : public AdminServerLinks, public ServiceControl {
 public:
  explicit ServiceCommandLinks(Service& service) : service_(service) {}
  void ScanBadFiles() override { service_.shares_->ScanBadFiles(service_.config_->GetString("PubRoot")); }
  void SendContactList() override { service_.node_->SendContactList(true); }
  void AnnounceNewVersion() override { service_.updater_->AnnounceNewVersion(); }
  void RequestStop() override { service_.RequestStop(); }
  void InstallUpdate() override { service_.updater_->Install(); }

 private:
  Service& service_;
};

Service::Service(std::string home) : home_(WithSlash(std::move(home))) {}

Service::~Service() { Stop(); }

int Service::Run() {
  StopSignals signals;
  ApplyClockScaleFromEnvironment(clock_);
  InstallLineCounter(lineCounts_);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::thread watcher([&] {
    platform::NameThisThread("stop-signals");
    if (signals.Wait()) RequestStop();
  });
  // The process's threads before the start, the watcher not counted (a sanitizer's own thread,
  // made with the first thread, is).
  const int threadsBefore = platform::ThreadCount() - 1;

  const StartResult result = Start();
  if (result == StartResult::kStarted) {
    std::unique_lock<std::mutex> guard(stateLock_);
    stopAsked_.wait(guard, [this] { return stopRequested_; });
  }
  Stop();
  signals.Cancel();
  watcher.join();
  RemoveLineCounter(lineCounts_);

  if (result == StartResult::kAlreadyRunning) return 0;
  if (result == StartResult::kUnusableFolder) return 1;
  LogDebug("threads: %d before the start, %d after the stop \r\n", threadsBefore, platform::ThreadCount());
  LogPrintf("VornSvr ends (%d)", 0);
  return 0;
}

void Service::RequestStop() {
  std::lock_guard<std::mutex> guard(stateLock_);
  stopRequested_ = true;
  running_.store(false);
  stopAsked_.notify_all();
  // Every part that sleeps on the service's clock until the stop looks at the flag again.
  clock_.Wake();
}

Service::StartResult Service::Start() {
  {
    std::lock_guard<std::mutex> guard(stateLock_);
    running_.store(!stopRequested_);
  }
  std::string folderGbk;
  if (!platform::Utf8ToGbk(home_, folderGbk)) {
    LogErrorFormat("VornSvr: the program folder's name cannot be written in GBK: %s\n", home_.c_str());
    return StartResult::kUnusableFolder;
  }
  // One service per program folder; a second one says why and leaves at once without touching
  // anything else.
  if (!instance_.TryAcquire("VornSvr", home_)) {
    if (::access(home_.c_str(), W_OK | X_OK) != 0) {
      LogErrorFormat("VornSvr: the program folder cannot be used: %s\n", home_.c_str());
      return StartResult::kUnusableFolder;
    }
    LogErrorFormat("VornSvr: not started: %s\n", instance_.WhyText().c_str());
    const bool secondService = instance_.Why() == platform::NamedMutex::Refusal::kHeld && instance_.HolderIsOwnUser();
    return secondService ? StartResult::kAlreadyRunning : StartResult::kUnusableFolder;
  }
  // Relative paths of the service resolve in the program folder, as when Windows starts it there.
  previousFolder_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (::chdir(home_.c_str()) != 0) {
    LogErrorFormat("VornSvr: cannot enter the program folder %s\n", home_.c_str());
    if (previousFolder_ >= 0) ::close(previousFolder_);
    previousFolder_ = -1;
    instance_.Release();
    return StartResult::kUnusableFolder;
  }
  started_ = true;
  homeGbk_ = folderGbk;
  // Only the holder of the folder moves its log aside, and only when it writes that file itself.
  BoundLogFile(home_ + kLogFileName, LogFileBytes());
  EmptyLogFiles(folderGbk);

  // A stop asked for during start-up ends it at the next step.
  if (!WaitForInternet(ConfigStore::PeekServerHosts(), adapters_, clock_, running_) || !running_.load()) {
    return StartResult::kStopped;
  }
  BuildParts();
  if (!running_.load() || !LoginOrWaitForUser()) return StartResult::kStopped;

  fileServer_->Start();
  uploadQueue_->StartThread();
  shares_->Start(config_->GetString("PubRoot"), *directoryUpload_);
  friendStore_->LoadFriends();
  // The download manager sets up tasks once the peer port is open: the log-in used a socket of
  // its own, and a queue request sent through the node before it opens its port would be lost (the
  // command link takes DOWNLOADFILE from the log-in on).
  node_->Start(true);
  downloads_->Start();
  LogPrintf("VornSvr started in %s", home_.c_str());
  return StartResult::kStarted;
}

// Every part, in the order of the start: each gets the references it needs as it is made.
void Service::BuildParts() {
  BuildSettingsAndStores();
  BuildServerClients();
  BuildNode();
  BuildUploadSide();
  BuildDownloadSide();
  directoryUpload_ = std::make_unique<DirectoryUpload>(*shares_, *config_, *directory_, clock_, running_);

  directory_->Load();
  admin_->MarkManagersCreated();
  // The command server listens from here on, before the log-in (which may wait for the desktop
  // program to log in through it).
  StartCommandServer();
}

// The keys, the reports, the settings and the filters come first: everything after reads them.
// Then the command server and the stores of friends and shares.
void Service::BuildSettingsAndStores() {
  const Keys keys = LoadKeys();
  codec_ = std::make_unique<TextCodec>(keys.codecKey);
  cardCheck_ = std::make_unique<CardCheck>(keys.cardCheck);
  reports_ = std::make_unique<ReportSender>(clock_);
  reports_->Start();

  config_ = std::make_unique<ConfigStore>();
  config_->Load();
  PrepareFilters(*config_, clock_.WallSeconds());
  forbiddenWords_ = std::make_unique<ForbiddenWordSet>();
  fileFilter_ = std::make_unique<WordFilter>(0, *forbiddenWords_, *codec_);
  messageFilter_ = std::make_unique<WordFilter>(1, *forbiddenWords_, *codec_);

  commandLinks_ = std::make_unique<ServiceCommandLinks>(*this);
  commands_ = std::make_unique<CommandTable>();
  admin_ = std::make_unique<AdminServer>(*config_, *commandLinks_, *commands_, homeGbk_, clock_);
  friendsLog_ = std::make_unique<FriendsLogRelay>();
  friendStore_ = std::make_unique<FriendStore>(*config_, *friendsLog_, clock_);
  classifier_ = std::make_unique<FileNameClassifier>();
  identity_ = std::make_unique<NodeIdentity>();
  shares_ = std::make_unique<ShareManager>(*config_, *messageFilter_, *classifier_, *identity_, clock_);
}

// What the node reads and sends through (its settings, the relay to the transfers, its transport
// and NAT checker), the clients of the central servers, the log uploader and the updater.
void Service::BuildServerClients() {
  uploadRelay_ = std::make_unique<UploadRelay>();
  nodeConfig_ = std::make_unique<StoreConfig>(*config_, *friendStore_);
  transport_ = std::make_unique<NodeTransport>(clock_);
  nat_ = std::make_unique<NatChecker>(*nodeConfig_, *transport_, clock_, adapters_);
  nat_->ServeUpnp(LocalSsdpPort());
  directory_ = std::make_unique<ServerDirectory>(*config_, *admin_, *identity_, *codec_, *cardCheck_, clock_, running_);
  userClient_ = std::make_unique<MPeer2UserSvr>(*config_, *admin_, *identity_, *directory_, *codec_, clock_);
  seedClient_ = std::make_unique<MPeer2SeedSvr>(*config_, clock_);
  uploaderLinks_ = std::make_unique<UploaderLinks>(*config_, *identity_, *friendStore_);
  logUploader_ = std::make_unique<LogUploader>(*uploaderLinks_);
  friendsLog_->Bind(*logUploader_);
  // The end of an installation is the orderly stop.
  desktop_ = std::make_unique<LinkedDesktopProgram>(*admin_, home_);
  updater_ = std::make_unique<Updater>(*config_, *admin_, *desktop_, clock_, UpdaterPaths::ForService(),
                                       [this] { RequestStop(); });
  updater_->Start();
}

void Service::BuildNode() {
  nodeJobs_ = std::make_unique<TimedJobs>(*updater_, *userClient_, *reports_, *directory_, *config_, clock_);
  nodeShares_ = std::make_unique<ServiceShares>(*shares_, *fileFilter_, *messageFilter_, *friendStore_);
  node_ = std::make_unique<PeerNode>(*identity_, *transport_,
                                     NodeLinks{.config = *nodeConfig_,
                                               .login = *directory_,
                                               .ui = *admin_,
                                               .uploads = *uploadRelay_,
                                               .nat = *nat_,
                                               .jobs = *nodeJobs_,
                                               .transfers = *uploadRelay_,
                                               .downloads = *uploadRelay_,
                                               .shares = *nodeShares_,
                                               .cardCheck = *cardCheck_,
                                               .adapters = adapters_},
                                     clock_);
  // The friend commands' operations reach the node.
  friends_ = std::make_unique<FriendList>(*friendStore_, *node_, *config_);
}

// The upload side: the file server, its queue and the glue the node reaches them through.
void Service::BuildUploadSide() {
  nodeUpload_ = std::make_unique<PeerNodeUpload>(*node_, *nat_);
  uploadPoints_ = std::make_unique<UserSvrPointsCharge>(*userClient_);
  fileServer_ = std::make_unique<FileServer>(
      UploadLinks{*config_, *shares_, *nodeUpload_, *uploadPoints_, *logUploader_, clock_});
  uploadQueue_ = std::make_unique<UploadQueue>(*fileServer_, *nodeUpload_, clock_);
}

// The download side: the node's peers, the seed server, the report server (the block writers'
// reports reach it through the manager's report book) and the points account; its notices go
// to the desktop program through the command server.
void Service::BuildDownloadSide() {
  downloadRoutes_ = std::make_unique<PeerNodeRoutes>(*node_, *nat_, *logUploader_);
  downloadReports_ = std::make_unique<DirectoryReportOutlet>(*reports_, *directory_);
  downloads_ = std::make_unique<DownloadManager>(DownloadLinks{*node_, *downloadRoutes_, *seedClient_, *admin_,
                                                               *nodeConfig_, *downloadReports_, *uploadPoints_, clock_,
                                                               platform::SpawnDetached});
  // The node reaches the upload queue, the file server and the download manager.
  uploadRelay_->Bind(*uploadQueue_, *fileServer_, *downloads_);
}

void Service::StartCommandServer() {
  RegisterServiceCommands(*commands_, *commandLinks_);
  RegisterShareCommands(*commands_, *shares_);
  RegisterSettingCommands(*commands_, *config_, *fileServer_);
  RegisterUploadCommands(*commands_, *fileServer_, *uploadQueue_);
  RegisterDownloadCommands(*commands_, *downloads_);
  RegisterPeerCommands(*commands_, *node_, *shares_);
  RegisterUserCommands(*commands_, *node_, *userClient_);
  RegisterAccountCommands(*commands_, *config_, *directory_, *userClient_, *codec_);
  RegisterSeedCommands(*commands_, *seedClient_);
  RegisterFriendCommands(*commands_, *friends_);
  admin_->Start();
}

bool Service::LoginOrWaitForUser() {
  if (NamesUser(*config_)) {
    directory_->LoginAll();
    return running_.load();
  }
  // Without a user the log-in is the user interface's: the wait ends once it has stored one.
  while (!NamesUser(*config_)) {
    if (!clock_.SleepUntilWoken(5000, running_)) return false;
    LogLine(GBK("读不到用户ID"));
    config_->Load();
  }
  return true;
}

void Service::Stop() {
  std::lock_guard<std::mutex> stopping(stopLock_);
  RequestStop();
  if (started_) {
    StopThreads();
    Flush();
    DestroyParts();
    if (previousFolder_ >= 0) {
      if (::fchdir(previousFolder_) != 0) LogDebug("the working folder before the start is gone \r\n");
      ::close(previousFolder_);
      previousFolder_ = -1;
    }
    UnboundLogFile();
    instance_.Release();
    started_ = false;
  }
  std::lock_guard<std::mutex> guard(stateLock_);
  stopRequested_ = false;
}

void Service::StopThreads() {
  // An installation waiting for the desktop program to close gives up, so that the command
  // worker it may run on can end; then the listeners, so nothing new comes in.
  if (updater_) updater_->EndWaits();
  if (admin_) admin_->Stop();
  if (fileServer_) fileServer_->Stop();
  // Then every thread, in reverse start order; the download manager's threads call the node, so
  // they end before it. An orderly end gives every writer back: the downloads resume from their
  // bitmaps at the next start.
  if (downloads_) downloads_->Stop();
  if (node_) node_->Stop();
  if (nat_) nat_->StopUpnpThread();
  if (directoryUpload_) directoryUpload_->Stop();
  if (uploadQueue_) uploadQueue_->Stop();
  if (updater_) updater_->Stop();
  if (logUploader_) logUploader_->Stop();
  if (userClient_) userClient_->Stop();
  if (reports_) reports_->Stop();
}

void Service::Flush() {
  // Points booked and not yet registered with the user server are uploaded now.
  if (userClient_) userClient_->ChgAccount(0, "", true);
  // Every setting was written when it was set, and with every thread ended none is being written.
  // The port mappings of the gateway go.
  if (nat_) nat_->StopUpnp();
}

void Service::DestroyParts() {
  // Every part goes, in reverse creation order, and this service is left with none.
  { ServiceParts gone(std::move(static_cast<ServiceParts&>(*this))); }
}
