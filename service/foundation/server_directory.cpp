/*
 * Keeps the lists of update, user and heartbeat servers, built from the configuration and from a
 * server file on disk. Load obtains the file, keeps its text for GetValue, fills the lists and
 * writes some of the file's values back to the configuration. RefreshIfStale downloads the file
 * from the listed update servers and runs Load again after a success. Downloads work on copies
 * without holding the list lock, so readers of the lists do not wait for the network.
 */
#include "service/foundation/server_directory.h"

#include <algorithm>
#include <chrono>

#include "common/gbk_text.h"
#include "common/http_get.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/foundation/config_store.h"

using namespace svcxml;

namespace {

const char kServerFile[] = "Doc\\vorn-svr.vrx";

// The upload kinds the log server may switch on; the file names nothing else.
const char* const kUploadKinds[] = {"FriendsLog", "DownloadsLog", "NatLog"};

bool IsFreshToday(const std::string& path, int64_t now) {
  platform::FileStatus status = platform::StatFile(path);
  if (!status.exists) return false;
  // Compares whole days of 86,400 s, not an age: a file modified at 86399 is stale at 86400, while
  // one modified at 86400 stays fresh up to 172799.
  return static_cast<int64_t>(status.modified) / 86400 == now / 86400;
}

bool FileIsUsableServerFile(const std::string& path) {
  std::string text;
  return platform::ReadWholeFile(path, text) && ServerFileIsUsable(text);
}

}  // namespace

// Only the built-in update URLs are filled in here; the server lists stay empty until Load runs.
// The arguments are kept as references, so they must outlive this object.
ServerDirectory::ServerDirectory(ConfigStore& config, UiSink& ui, LoginIdentity& identity, const TextCodec& codec,
                                 const CardCheck& cardCheck, platform::Clock& clock,
                                 const std::atomic<bool>& keepRunning)
    : config_(config),
      ui_(ui),
      identity_(identity),
      codec_(codec),
      cardCheck_(cardCheck),
      clock_(clock),
      keepRunning_(keepRunning),
      builtInUpdateUrls_(BuiltInUpdateUrls()) {}

uint16_t ServerDirectory::ConfigPort(const char* key) { return static_cast<uint16_t>(config_.GetInt(key)); }

ServerEntry ServerDirectory::Address() {
  const int32_t port = config_.GetInt("DirSvrPort");
  // A port outside 1 to 65535 becomes 0, so 70000 is not cut down to 4464.
  return {config_.GetString("DirSvr"), static_cast<uint16_t>(port > 0 && port <= 65535 ? port : 0)};
}

std::string ServerDirectory::CardText() { return config_.GetString("Card"); }

void ServerDirectory::StoreString(const std::string& key, const std::string& value) {
  if (config_.GetString(key) != value) config_.SetString(key, value);
}

std::string ServerDirectory::FilePath() const { return platform::JoinPath(GetProgramDir(), kServerFile); }

void ServerDirectory::SetBuiltInUpdateUrls(std::vector<std::string> urls) {
  std::lock_guard<std::mutex> guard(listLock_);
  builtInUpdateUrls_ = std::move(urls);
}

void ServerDirectory::SetFileText(const std::string& text) {
  std::lock_guard<std::mutex> guard(fileTextLock_);
  fileText_ = text;
}

// Answers from the text kept by the last Load, not from the disk, so a newly downloaded file shows
// here only once Load has run.
std::string ServerDirectory::GetValue(const std::string& section) {
  std::lock_guard<std::mutex> guard(fileTextLock_);
  return XmlGetValue(fileText_, section);
}

void ServerDirectory::GetSearchUrls(std::string& searchUrl, std::string& md5SearchUrl) {
  std::lock_guard<std::mutex> guard(searchLock_);
  searchUrl = searchUrl_;
  md5SearchUrl = md5SearchUrl_;
}

// The daily refresh from the built-in update servers. Like a later download, a new file replaces
// the old one only when it is complete and names user and heartbeat servers.
bool ServerDirectory::FetchFromBuiltInServers(const std::string& path) {
  if (IsFreshToday(path, clock_.WallSeconds())) return false;
  std::vector<std::string> urls;
  {
    // Copied so that the list lock is free during the downloads.
    std::lock_guard<std::mutex> guard(listLock_);
    urls = builtInUpdateUrls_;
  }
  const HttpGetLimits limits = HttpGetLimitsFor(kMaxFileBytes, std::chrono::milliseconds(fetchBudgetMs_.load()));
  for (const std::string& url : urls) {
    std::string host, urlPath;
    uint16_t port = 80;
    if (url.compare(0, 7, "http://") != 0 || !ParseHttpUrl(url, host, port, urlPath)) continue;
    if (HttpGetToFileFrom(url, host, port, path, FileIsUsableServerFile, limits) == HttpFetchResult::kReplaced) {
      return true;
    }
  }
  return false;
}

// The list lock is taken only after the fetch, because FetchFromBuiltInServers locks it too and a
// std::mutex cannot be locked twice by one thread. The fetch result can be ignored: whatever file
// is on disk is read next, and the built-in text stands in when that fails.
void ServerDirectory::Load() {
  const std::string path = FilePath();
  platform::MakeDirs(platform::JoinPath(GetProgramDir(), "Doc"));
  FetchFromBuiltInServers(path);

  std::string text;
  if (!platform::ReadWholeFile(path, text)) {
    text = BuiltInServerFile();
    platform::WriteFileAtomic(path, text);
  }
  SetFileText(text);

  std::lock_guard<std::mutex> guard(listLock_);
  // This goes first: ReadFileSections takes its defaults from dirServer_ and logServer_ and may
  // add currentHeart_ to the list.
  ReadConfiguredServers();
  ReadFileSections(text);
}

// The servers the configuration names: the user server and heartbeat server in use, and the
// directory, log and search servers.
void ServerDirectory::ReadConfiguredServers() {
  userServer_ = {config_.GetString("UserSvr"), ConfigPort("UserSvrPort")};
  currentHeart_ = HeartbeatServerRecord{};
  currentHeart_.host = config_.GetString("HeartSvr");
  currentHeart_.cardPort = ConfigPort("HeartSvrCardPort");
  currentHeart_.funPort = ConfigPort("HeartSvrFunPort");

  // Load already holds the list lock here, so this nesting follows the lock order. GetSearchUrls
  // takes the search lock alone.
  std::lock_guard<std::mutex> guard(searchLock_);
  searchUrl_ = config_.GetString("SearchCGI");
  md5SearchUrl_ = config_.GetString("Md5SearchCGI");
  dirServer_ = {config_.GetString("DirSvr"), ConfigPort("DirSvrPort")};
  logServer_ = {config_.GetString("NewLogSvr"), ConfigPort("NewLogSvrPort")};
  currentHeart_.dirHost = dirServer_.host;
  currentHeart_.dirPort = dirServer_.port;
  currentHeart_.searchUrl = searchUrl_;
  currentHeart_.md5SearchUrl = md5SearchUrl_;
  currentHeart_.logHost = logServer_.host;
  currentHeart_.logPort = logServer_.port;
}

void ServerDirectory::ReadFileSections(const std::string& text) {
  updateServers_ = ReadServerEntries(XmlGetValue(text, "UpdateSvr"));
  userServers_ = ReadServerEntries(XmlGetValue(text, "UserSvr"));

  // The log server for uploads and the upload kinds it takes.
  const std::string logSection = XmlGetValue(text, "NewLogSvr");
  const std::vector<std::string> kinds = ReadUploadKinds(logSection);
  for (const char* kind : kUploadKinds) {
    // A kind that the file does not name is stored as "n", so leaving it out switches it off.
    const bool on = std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    StoreString(kind, on ? "y" : "n");
  }
  // Tested for presence, so a missing element keeps the configured value while an empty one
  // overwrites it.
  if (XmlFindElement(logSection, "Url")) StoreString("NewLogSvr", XmlGetValue(logSection, "Url"));
  if (XmlFindElement(logSection, "Port")) StoreString("NewLogSvrPort", XmlGetValue(logSection, "Port"));

  // All four checkers are written; one the file does not list gets an empty host and port 0.
  const std::vector<ServerEntry> checkers = ReadCheckers(XmlGetValue(text, "Checker"));
  for (size_t j = 0; j < 4; ++j) {
    // With two checkers listed, numbers 3 and 4 are cleared; a fifth would be ignored.
    const ServerEntry checker = j < checkers.size() ? checkers[j] : ServerEntry{};
    const std::string n = std::to_string(j + 1);
    StoreString("CheckerIP" + n, checker.host);
    StoreString("CheckerPort" + n, UIntToString(checker.port));
  }

  HeartbeatServerRecord defaults;
  {
    std::lock_guard<std::mutex> guard(searchLock_);
    defaults.dirHost = dirServer_.host;
    defaults.dirPort = dirServer_.port;
    defaults.logHost = logServer_.host;
    defaults.logPort = logServer_.port;
  }
  heartServers_ = ReadHeartbeatServers(XmlGetValue(text, "HbSvr"), defaults);
  // The configured heartbeat server stays a choice even when the file does not list it.
  const bool listed = std::any_of(heartServers_.begin(), heartServers_.end(),
                                  [&](const HeartbeatServerRecord& r) { return r.host == currentHeart_.host; });
  // The match goes by host alone, so a server listed with other ports is not added a second time.
  if (!listed && !currentHeart_.host.empty()) heartServers_.push_back(currentHeart_);
}

bool ServerDirectory::RefreshIfStale() {
  // Held for the whole refresh: a second caller waits, then finds the new download time and
  // returns false if the first one succeeded.
  std::lock_guard<std::mutex> refresh(refreshLock_);
  // After a download at 1,000,000, calls up to 1,007,199 return false and one at 1,007,200
  // downloads again. A failed try leaves the time unchanged, so the next call tries again.
  if (clock_.WallSeconds() - lastDownloadTime_.load() <= kRefreshPeriodSeconds) return false;
  // Made once, outside the loop, so that all servers share one time budget.
  const HttpGetLimits limits = HttpGetLimitsFor(kMaxFileBytes, std::chrono::milliseconds(fetchBudgetMs_.load()));
  // The loop walks a copy, which the Load inside it cannot change.
  for (const ServerEntry& entry : UpdateServers()) {
    {
      // Must be released before DownloadServerFile, which takes the same lock.
      std::lock_guard<std::mutex> guard(listLock_);
      currentUpdate_ = entry;
    }
    if (DownloadServerFile(limits)) {
      Load();
      return true;
    }
  }
  return false;
}

bool ServerDirectory::DownloadServerFile() {
  return DownloadServerFile(HttpGetLimitsFor(kMaxFileBytes, std::chrono::milliseconds(fetchBudgetMs_.load())));
}

bool ServerDirectory::DownloadServerFile(const HttpGetLimits& limits) {
  ServerEntry update;
  {
    std::lock_guard<std::mutex> guard(listLock_);
    // Port 0 counts as not given; the default is also written back to currentUpdate_.
    if (currentUpdate_.port == 0) currentUpdate_.port = 80;
    update = currentUpdate_;
  }
  const std::string& url = update.host;
  // The entry's host field holds a whole URL here. The host name runs from after the 7-character
  // scheme to the next slash, and a URL without that slash is refused.
  const size_t slash = url.compare(0, 7, "http://") == 0 ? url.find('/', 8) : std::string::npos;
  if (slash == std::string::npos) {
    LogLine(GBK("从") + url + GBK(" 下载服务器可配置性文件失败"));
    return false;
  }
  const std::string host = url.substr(7, slash - 7);
  const std::string path = FilePath();
  platform::MakeDirs(platform::JoinPath(GetProgramDir(), "Doc"));
  const HttpFetchResult result = HttpGetToFileFrom(url, host, update.port, path, FileIsUsableServerFile, limits);
  if (result != HttpFetchResult::kReplaced) {
    // Said when the download itself failed, not when the server could not be reached.
    if (result == HttpFetchResult::kBadAnswer) LogLine(GBK("下载服务器可配置文件失败"));
    return false;
  }
  LogLine(GBK("服务器可配置文件下载完毕"));
  lastDownloadTime_.store(clock_.WallSeconds());
  return true;
}

std::vector<ServerEntry> ServerDirectory::UpdateServers() {
  std::lock_guard<std::mutex> guard(listLock_);
  return updateServers_;
}

std::vector<ServerEntry> ServerDirectory::UserServers() {
  std::lock_guard<std::mutex> guard(listLock_);
  return userServers_;
}

std::vector<HeartbeatServerRecord> ServerDirectory::HeartbeatServers() {
  std::lock_guard<std::mutex> guard(listLock_);
  return heartServers_;
}

ServerEntry ServerDirectory::UserServerInUse() {
  std::lock_guard<std::mutex> guard(listLock_);
  return userServer_;
}

HeartbeatServerRecord ServerDirectory::CurrentHeartServer() {
  std::lock_guard<std::mutex> guard(listLock_);
  return currentHeart_;
}

void ServerDirectory::UseUserServer(const ServerEntry& entry) {
  std::lock_guard<std::mutex> guard(listLock_);
  userServer_ = entry;
}

// The record is replaced as a whole under the lock, so CurrentHeartServer cannot return a mix of
// two servers.
void ServerDirectory::UseHeartServer(const HeartbeatServerRecord& record) {
  std::lock_guard<std::mutex> guard(listLock_);
  currentHeart_ = record;
}
