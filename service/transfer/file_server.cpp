#include "service/transfer/file_server.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "common/gbk_text.h"
#include "common/log.h"
#include "service/foundation/config_store.h"

namespace {

constexpr int kListenTimeoutMs = 2000;
constexpr int kListenBacklog = 128;
// Between accept attempts that found nothing, and between the passes of Stop (real time: both
// wait for sockets and threads, not for a period of the service).
constexpr auto kRetryPause = std::chrono::milliseconds(20);

uint32_t ConfigWord(ConfigStore& config, const char* key) { return static_cast<uint32_t>(config.GetInt(key)); }

bool StartThread(std::thread& thread, std::atomic<bool>& running, void (FileServer::*fn)(), FileServer* server) {
  running.store(true);
  try {
    thread = std::thread(fn, server);
  } catch (const std::system_error&) {
    running.store(false);
    return false;
  }
  return true;
}

}  // namespace

FileServer::FileServer(const UploadLinks& links) : links_(links), admissions_(links.clock) {}

FileServer::~FileServer() { Stop(); }

bool FileServer::Start() {
  limitBps_.store(ConfigWord(links_.config, "LimitBPS"));
  maxConnection_.store(ConfigWord(links_.config, "MaxConnection"));
  downloadMaxSize_.store(ConfigWord(links_.config, "DownloadMaxSize"));
  fileLimit_.store(ConfigWord(links_.config, "FileLimit"));
  const bool listening = OpenListener();
  if (listening && !listenThread_.joinable()) StartThread(listenThread_, listenRunning_, &FileServer::ListenThread, this);
  if (!serviceThread_.joinable()) StartThread(serviceThread_, serviceRunning_, &FileServer::ServiceThread, this);
  return listening;
}

bool FileServer::OpenListener() {
  if (listener_.IsValid()) return true;
  const uint16_t port = static_cast<uint16_t>(links_.config.GetInt("VornPort"));
  if (!listener_.CreateTcp()) {
    LogPrintf("file server: no socket for port %d", static_cast<int16_t>(port));
    return false;
  }
  listener_.SetTimeout(kListenTimeoutMs);
  if (listener_.Bind(port, nullptr) != 0) {
    LogPrintf(GBK("不能帮定文件服务端口%d").c_str(), static_cast<int16_t>(port));
    listener_.Close();
    return false;
  }
  if (listener_.Listen(kListenBacklog) != 0) {
    LogPrintf("file server: cannot listen on port %d", static_cast<int16_t>(port));
    listener_.Close();
    return false;
  }
  // Shared once listening: a second server still cannot take the port, while a connection back
  // to a downloader can leave from it (the downloader's gateway expects this node's peer port).
  listener_.SharePort();
  listenPort_.store(listener_.GetSockName().HostPort());
  return true;
}

void FileServer::Stop() {
  listenRunning_.store(false);
  listener_.SetStop();
  if (listenThread_.joinable()) listenThread_.join();
  listener_.Close();
  listenPort_.store(0);
  serviceRunning_.store(false);
  if (serviceThread_.joinable()) serviceThread_.join();
  for (;;) {
    std::vector<std::shared_ptr<UploadSession>> closed = Sweep(true);
    closed.clear();
    if (SessionCount() == 0) break;
    std::this_thread::sleep_for(kRetryPause);
  }
}

std::shared_ptr<UploadSession> FileServer::NewSession() {
  UploadAllowance allowance;
  allowance.fileLimit = fileLimit_.load();
  allowance.downloadMaxSize = downloadMaxSize_.load();
  allowance.limitBps = limitBps_.load();
  return std::make_shared<UploadSession>(links_, *this, allowance);
}

void FileServer::ListenThread() {
  while (listenRunning_.load()) {
    std::unique_ptr<NetSocket> peer = listener_.Accept();
    if (!peer) {
      if (listenRunning_.load()) std::this_thread::sleep_for(kRetryPause);
      continue;
    }
    std::shared_ptr<UploadSession> session = NewSession();
    session->AdoptSocket(*peer);
    session->Socket().GetPeerName();
    AddSession(session);
    session->StartThreads();
  }
}

void FileServer::ServiceThread() {
  while (serviceRunning_.load()) {
    if (!links_.clock.SleepMs(kServicePeriodMs, &serviceRunning_)) break;
    ServicePass();
  }
}

void FileServer::ServicePass() {
  std::vector<std::shared_ptr<UploadSession>> closed = Sweep(false);
  closed.clear();  // the sessions end here, outside the lock
}

std::vector<std::shared_ptr<UploadSession>> FileServer::Sweep(bool force) {
  std::vector<std::shared_ptr<UploadSession>> closed;
  const int64_t now = static_cast<int64_t>(links_.clock.WallSeconds());
  CriticalSectionGuard guard(lock_);
  for (auto it = sessions_.begin(); it != sessions_.end();) {
    UploadSession& session = **it;
    if (force || now - static_cast<int64_t>(session.LastActivity()) > kIdleSeconds) session.RequestClose();
    if (session.IsClosed()) {
      closed.push_back(std::move(*it));
      it = sessions_.erase(it);
      continue;
    }
    if (session.GetState() == UploadSession::kCloseRequested) session.StartClose();
    ++it;
  }
  return closed;
}

bool FileServer::AddSession(const std::shared_ptr<UploadSession>& session) {
  CriticalSectionGuard guard(lock_);
  if (std::find(sessions_.begin(), sessions_.end(), session) != sessions_.end()) return false;
  sessions_.push_back(session);
  return true;
}

std::vector<UploadStatusItem> FileServer::ListSessions() {
  std::vector<UploadStatusItem> items;
  CriticalSectionGuard guard(lock_);
  items.reserve(sessions_.size());
  for (const auto& session : sessions_) items.push_back(session->GetStatus());
  return items;
}

size_t FileServer::SessionCount() {
  CriticalSectionGuard guard(lock_);
  return sessions_.size();
}

bool FileServer::DisconnectUser(uint32_t uid) {
  CriticalSectionGuard guard(lock_);
  for (const auto& session : sessions_) {
    if (session->PeerUid() == uid) {
      session->Disconnect();
      return true;
    }
  }
  return false;
}

bool FileServer::SetUserSpeedLimit(uint32_t uid, uint32_t bytesPerSecond) {
  CriticalSectionGuard guard(lock_);
  for (const auto& session : sessions_) {
    if (session->PeerUid() == uid) {
      session->SetSendLimit(bytesPerSecond);
      return true;
    }
  }
  return false;
}

bool FileServer::ConnectBack(uint32_t hostIp, uint16_t port) {
  return ConnectBackFrom(NetAddress::SetHostOrder(hostIp, port), 0);
}

bool FileServer::ConnectBackFrom(const NetAddress& to, uint16_t localPort) {
  std::shared_ptr<UploadSession> session = NewSession();
  AddSession(session);
  if (session->Connect(to, localPort)) return true;
  // No thread started: nothing will report, so the session closes at the next pass.
  session->RequestClose();
  return false;
}

bool FileServer::IsFull() {
  CriticalSectionGuard guard(lock_);
  return sessions_.size() >= maxConnection_.load();
}

uint32_t FileServer::GetValidCode(uint32_t uid) {
  CriticalSectionGuard guard(lock_);
  return admissions_.Admit(uid);
}

bool FileServer::IsAdmitted(uint32_t uid, uint32_t code) {
  CriticalSectionGuard guard(lock_);
  return admissions_.Check(uid, code);
}
