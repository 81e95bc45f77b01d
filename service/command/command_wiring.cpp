#include "service/command/command_wiring.h"

#include <atomic>
#include <new>
#include <thread>

#include "common/log.h"
#include "platform/program_dir.h"
#include "service/command/admin_server.h"
#include "service/command/command_links.h"
#include "service/command/command_table.h"
#include "service/command/download_commands.h"
#include "service/command/service_commands.h"
#include "service/command/setting_commands.h"
#include "service/command/share_commands.h"
#include "service/command/updater.h"
#include "service/command/upload_commands.h"
#include "service/foundation/config_store.h"
#include "service/foundation/service_lifecycle.h"
#include "service/node/peer_node.h"
#include "service/transfer/share_manager.h"

namespace {

// Commands may come before start-up has made every manager; they wait for it this long.
constexpr int64_t kManagersWaitMs = 30000;

std::atomic<Updater*> theUpdater{nullptr};

Updater* ReadyUpdater() { return WaitManagersCreated(kManagersWaitMs) ? theUpdater.load() : nullptr; }

class ServiceAdminLinks final : public AdminServerLinks {
 public:
  void ScanBadFiles() override {
    if (g_shareManager && g_configStore) g_shareManager->ScanBadFiles(g_configStore->GetString("PubRoot"));
  }
  void SendContactList() override {
    if (WaitManagersCreated(kManagersWaitMs) && g_peerNode) g_peerNode->SendContactList(true);
  }
  void AnnounceNewVersion() override {
    if (Updater* updater = ReadyUpdater()) updater->AnnounceNewVersion();
  }
};

// The orderly end: exit hooks (the command server's stop among them), then exit code 0. It runs
// on a thread of its own, since the command server's stop waits for the worker that asked.
class ServiceExitControl final : public ServiceControl {
 public:
  void RequestStop() override {
    if (stopping_.exchange(true)) return;
    std::thread([] { ServiceExit(0); }).detach();
  }
  void InstallUpdate() override {
    if (Updater* updater = ReadyUpdater()) updater->Install();
  }

 private:
  std::atomic<bool> stopping_{false};
};

// Until the file server has running limits, the stored settings apply from the next start.
class StoredOnlyLimits final : public FileServerLimits {
 public:
  void SetMaxConnection(uint32_t) override {}
  void SetDownloadMaxSize(uint32_t) override {}
  void SetFileLimit(uint32_t) override {}
};

// Until the file server and the upload queue offer these calls: no session, no waiting peer.
class NoUploads final : public UploadControl {
 public:
  std::vector<UploadStatusRow> ListSessions() override { return {}; }
  std::vector<UploadStatusRow> ListQueue() override { return {}; }
  void MoveToFront(uint32_t) override {}
  void MoveToBack(uint32_t) override {}
  void Kick(uint32_t) override {}
  bool DisconnectUser(uint32_t) override { return false; }
  void SetUserSpeedLimit(uint32_t, uint32_t) override {}
};

// Until the download manager offers these calls: a task is named on the console, none is kept.
class ConsoleDownloads final : public DownloadControl {
 public:
  void AddTask(const DownloadRequest& request) override {
    LogPrintf("download task %s from %zu sources", request.localPath.c_str(), request.urls.size());
  }
  bool StopTask(const std::string&, bool) override { return false; }
  void ReadSnapshot(const std::function<void(const std::vector<DownloadStateRecord>&)>& read) override { read({}); }
};

ServiceAdminLinks adminLinks;
ServiceExitControl serviceControl;
StoredOnlyLimits fileServerLimits;
NoUploads uploads;
ConsoleDownloads downloads;
CommandTable commandTable;

}  // namespace

AdminServer* CreateCommandServer() {
  return new (std::nothrow) AdminServer(*g_configStore, adminLinks, commandTable, platform::ProgramDirGbk());
}

void StartCommandServer(AdminServer& server) {
  RegisterServiceCommands(commandTable, serviceControl);
  RegisterShareCommands(commandTable, *g_shareManager);
  RegisterSettingCommands(commandTable, *g_configStore, fileServerLimits);
  RegisterUploadCommands(commandTable, uploads);
  RegisterDownloadCommands(commandTable, downloads);
  AddExitHook([&server] { server.Stop(); });
  server.Start();
}

void SetCommandServerUpdater(Updater* updater) { theUpdater = updater; }
