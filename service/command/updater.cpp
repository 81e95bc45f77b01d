#include "service/command/updater.h"

#include <memory>

#include "common/gbk_text.h"
#include "common/http_get.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/program_dir.h"
#include "service/command/update_check.h"
#include "service/foundation/config_store.h"
#include "service/messages/length_frame.h"

using namespace svcxml;

namespace {

constexpr uint16_t kDefaultVersionServerPort = 30603;

}  // namespace

UpdaterPaths UpdaterPaths::ForService() {
  UpdaterPaths paths;
  paths.home = GetProgramDir();
  paths.serviceProgram = platform::ExecutablePath();
  paths.programFiles = paths.serviceProgram.substr(0, paths.serviceProgram.rfind('/') + 1);
  paths.installer = paths.programFiles + "vorn-update";
  paths.unpacker = "/bin/tar";
  return paths;
}

Updater::Updater(ConfigStore& config, UiSink& ui, UpdaterPaths paths, std::function<void()> endService)
    : config_(config), ui_(ui), paths_(std::move(paths)), endService_(std::move(endService)) {}

Updater::~Updater() { Stop(); }

bool Updater::Start() {
  if (thread_.joinable()) return running_.load();
  running_ = true;
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (...) {
    running_ = false;
  }
  return running_.load();
}

void Updater::Stop() {
  running_ = false;
  platform::GetClock().Wake();
  if (thread_.joinable()) thread_.join();
}

void Updater::Run() {
  while (running_.load()) {
    UpdateRound();
    if (!platform::GetClock().SleepUntilWoken(kRoundPeriodMs, running_)) break;
  }
}

void Updater::UpdateRound() {
  RefreshDataFiles();
  if (CheckVersion() && GetUpdateFiles() && DownUpdateFiles()) {
    announced_ = ui_.SendToUI(XmlMakeElement("Cmd", "NewVersion"));
    Install();
  }
}

void Updater::RefreshDataFiles() {
  // A fresh program folder may lack the folders; the files are fetched all the same.
  platform::MakeDirs(platform::JoinPath(paths_.home, "History"));
  platform::MakeDirs(platform::JoinPath(paths_.home, "data"));
  HttpGetToFile(config_.GetString("RankUrl"), platform::JoinPath(paths_.home, "History/rank_10000"));
  HttpGetToFile(config_.GetString("FilterUrl"), platform::JoinPath(paths_.home, "data/filter_fixs.en"));
  HttpGetToFile(config_.GetString("ForbidUrl"), platform::JoinPath(paths_.home, "data/forbidden.en"));
}

bool Updater::CheckVersion() {
  std::lock_guard<std::mutex> work(workLock_);
  std::string answer;
  if (!VersionProtocol::Exchange(VersionServerHost(), VersionServerPort(),
                                 VersionProtocol::Request("CheckVersion", config_.GetString("Version")), answer)) {
    return false;
  }
  const std::string version = VersionProtocol::NewVersionOf(answer);
  {
    std::lock_guard<std::mutex> state(stateLock_);
    newVersionText_ = version;
    newVersion_ = !version.empty();
  }
  if (!version.empty()) LogLine(GBK("Orvikvorn发现新版本！开始自动更新"));
  return true;
}

bool Updater::GetUpdateFiles() {
  if (!newVersion_.load()) return false;
  std::lock_guard<std::mutex> work(workLock_);
  std::string answer;
  if (!VersionProtocol::Exchange(VersionServerHost(), VersionServerPort(),
                                 VersionProtocol::Request("GetUpdateFiles", config_.GetString("Version")), answer)) {
    return false;
  }
  std::vector<UpdateFile> files;
  const UpdateListCheck check = VersionProtocol::ReadFileList(answer, PublicKey(), files);
  {
    std::lock_guard<std::mutex> state(stateLock_);
    files_ = files;
  }
  switch (check) {
    case UpdateListCheck::kVerified:
    case UpdateListCheck::kNoUpdate: return true;
    case UpdateListCheck::kBadSignature: Refuse(GBK("更新文件列表的签名不对，自动更新失败")); break;
    case UpdateListCheck::kUnsafeName: Refuse(GBK("更新文件名不合法，自动更新失败")); break;
    case UpdateListCheck::kMalformed: Refuse(GBK("更新文件列表有误，自动更新失败")); break;
  }
  return false;
}

bool Updater::DownUpdateFiles() {
  if (!newVersion_.load()) return false;
  std::lock_guard<std::mutex> work(workLock_);
  const std::vector<UpdateFile> files = UpdateFiles();
  if (files.empty()) return false;
  NetSocket socket;
  if (!VersionProtocol::Open(socket, VersionServerHost(), VersionServerPort(),
                             VersionProtocol::Request("DownUpdateFiles", config_.GetString("Version")))) {
    return false;
  }
  platform::MakeDirs(UpdateFolder());
  UpdateFileSplitter splitter(UpdateFolder(), files);
  for (;;) {
    std::unique_ptr<char[]> frame;
    const int length = ReadFrame(socket, frame);
    if (length <= 0 || !splitter.AddFrame(frame.get(), static_cast<size_t>(length))) break;
  }
  splitter.Finish();
  socket.Close();
  if (!splitter.Failed() && FilesMatch(files)) return true;
  // An incomplete or altered download is never kept for an installation.
  RemoveFiles(files);
  Refuse(GBK("更新文件不完整或已被改动，自动更新失败"));
  return false;
}

void Updater::AnnounceNewVersion() {
  if (newVersion_.load() && !announced_.load()) announced_ = ui_.SendToUI(XmlMakeElement("Cmd", "NewVersion"));
}

std::string Updater::NewVersionText() const {
  std::lock_guard<std::mutex> state(stateLock_);
  return newVersionText_;
}

std::vector<UpdateFile> Updater::UpdateFiles() const {
  std::lock_guard<std::mutex> state(stateLock_);
  return files_;
}

std::string Updater::VersionServerHost() { return config_.GetString("VerSvr"); }

uint16_t Updater::VersionServerPort() {
  const int32_t port = config_.GetInt("VerSvrPort");
  return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultVersionServerPort;
}

std::string Updater::PublicKey() {
  const std::string key = config_.GetString(kUpdateKeySetting);
  return key.empty() ? std::string(kBuiltInUpdatePublicKey) : key;
}

std::string Updater::UpdateFolder() const { return platform::JoinPath(paths_.home, "Update") + "/"; }

void Updater::Refuse(const std::string& reason) {
  // A refused version is not announced or installed; the next round asks again.
  {
    std::lock_guard<std::mutex> state(stateLock_);
    files_.clear();
    newVersion_ = false;
  }
  LogLine(reason);
  ui_.SendToUI(XmlMakeElement("Cmd", "Updated") + XmlMakeElement("Err", reason));
}
