/*
 * Carries calls from the node, the log uploader and the friend store to the parts that do the
 * work, mostly by a plain forward to a reference taken at construction. TimedJobs also builds its
 * cache folder on first use, ServiceShares turns a virtual path into a local one before it
 * answers, and the two relays test a pointer that stays null until Bind. Those pointers are plain
 * and unlocked, so Bind has to come before any other thread can call a relay.
 */
#include "service/app/service_links.h"

#include "common/process_utils.h"
#include "platform/clock.h"
#include "service/command/updater.h"
#include "service/foundation/config_store.h"
#include "service/foundation/ping_hosts.h"
#include "service/foundation/ping_report.h"
#include "service/foundation/report_sender.h"
#include "service/foundation/server_directory.h"
#include "service/foundation/word_filter.h"
#include "service/node/m_peer2_user_svr.h"
#include "service/node/node_identity.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/file_server.h"
#include "service/transfer/push_cache_folder.h"
#include "service/transfer/share_manager.h"
#include "service/transfer/upload_queue.h"

std::string StoreConfig::GetString(const std::string& key) { return config_.GetString(key); }

int32_t StoreConfig::GetInt(const std::string& key) { return config_.GetInt(key); }

bool StoreConfig::SetString(const std::string& key, const std::string& value) { return config_.SetString(key, value); }

std::string StoreConfig::ReadFriends() { return friends_.ReadFriends(); }

TimedJobs::TimedJobs(Updater& updater, MPeer2UserSvr& users, ReportSender& reports, ServerDirectory& directory,
                     ConfigStore& config, platform::Clock& clock)
    : updater_(updater), users_(users), reports_(reports), directory_(directory), config_(config), clock_(clock) {}

// Defined here because destroying folder_ needs the full PushCacheFolder type, which the header
// only declares.
TimedJobs::~TimedJobs() = default;

void TimedJobs::AnnounceNewVersion() { updater_.AnnounceNewVersion(); }

void TimedJobs::QueueChgAccount(int32_t change, const std::string& reason) {
  users_.QueueChgAccount(change, reason.c_str());
}

// The leading :: selects the free function, which the member of the same name would hide. The ping
// callback captures this for the clock, so it may run only while this object exists.
void TimedJobs::SendPingReport() {
  ::SendPingReport(reports_, directory_.GetValue("YGD"),
                   [this](const std::vector<std::string>& hosts) { return PingHosts(hosts, clock_); });
}

void TimedJobs::PrepareCacheFolder(bool clear) { Folder().PrepareCacheFolder(clear); }

std::string TimedJobs::CacheFolderPath(const std::string& fileName) { return Folder().CacheFolderPath(fileName); }

// Callers that race for the first use wait until one of them has built the folder, then all share
// it. FromConfig is not run again after it succeeds; if it throws, the flag stays unset and the
// next call tries again.
const PushCacheFolder& TimedJobs::Folder() {
  std::call_once(folderRead_,
                 [this] { folder_ = std::make_unique<PushCacheFolder>(PushCacheFolder::FromConfig(config_, clock_)); });
  return *folder_;
}

bool ServiceShares::IsSharedPath(const std::string& virtualPath) { return !shares_.ResolvePath(virtualPath).empty(); }

void ServiceShares::MakeDirListMessage(const std::string& path, std::vector<std::string>& parts) {
  shares_.MakeDirListMessage(path, parts, false);
}

// An unresolved path gives an empty digest, so FileQuickDigest is never handed an empty file name.
std::string ServiceShares::FileDigest(const std::string& virtualPath) {
  const std::string local = shares_.ResolvePath(virtualPath);
  return local.empty() ? std::string() : FileQuickDigest(local);
}

void ServiceShares::StoreDescription(uint32_t uid, const std::string& cnt) { friends_.StoreDescription(uid, cnt); }

std::string ServiceShares::ReadUserDescription(uint32_t uid) { return friends_.GetDescription(uid); }

bool ServiceShares::HasHiddenSuffix(const std::string& name) { return fileFilter_.HasHiddenSuffix(name); }

bool ServiceShares::IsForbiddenFileName(const std::string& name) { return fileFilter_.ContainsForbiddenWord(name); }

bool ServiceShares::IsForbiddenChat(const std::string& text) { return messageFilter_.ContainsInSegments(text); }

// Without the :: this would call itself without end.
std::string ServiceShares::PunishMarkerPath() { return ::PunishMarkerPath(); }

std::string UploaderLinks::GetString(const std::string& key) { return config_.GetString(key); }

int32_t UploaderLinks::GetInt(const std::string& key) { return config_.GetInt(key); }

uint32_t UploaderLinks::MyUid() { return identity_.GetMyUid(); }

void UploaderLinks::ClearFriendsLog(const std::string& confirmedLog) { friends_.ClearFriendsLog(confirmedLog); }

void FriendsLogRelay::QueueFriendsLog(const std::string& text) {
  if (uploader_) uploader_->QueueFriendsLog(text);
}

void UploadRelay::AddTask(const PushedDownload& download) {
  if (downloads_) downloads_->AddTask(download);
}

// An acknowledgement comes from an uploader and so concerns the downloads here; OnReqQueue, which
// comes from a downloader, goes to the upload queue instead.
void UploadRelay::OnAckQueue(uint32_t uploader, int32_t position, int32_t length, uint32_t validCode) {
  if (downloads_) downloads_->OnAckQueue(uploader, position, length, validCode);
}

// False before the binding, which a caller cannot tell from a false given by the bound part.
bool UploadRelay::OnFileDigest(uint32_t peer, const std::string& sid, const std::string& path,
                               const std::string& digest) {
  return downloads_ != nullptr && downloads_->OnFileDigest(peer, sid, path, digest);
}

void UploadRelay::OnReqQueue(uint32_t downloader, const NetAddress& from, int32_t level) {
  if (queue_) queue_->OnReqQueue(downloader, from, level);
}

void UploadRelay::ConnectBack(uint32_t hostIp, uint16_t port) {
  if (server_) server_->ConnectBack(hostIp, port);
}

void UploadRelay::ConnectBackFrom(const NetAddress& to, uint16_t localPort) {
  if (server_) server_->ConnectBackFrom(to, localPort);
}

// Only the upload queue is told; downloads from that user are not touched here.
void UploadRelay::RemoveUser(uint32_t uid) {
  if (queue_) queue_->RemoveUser(uid);
}
