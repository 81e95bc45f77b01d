#include "service/transfer/file_server.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "common/gbk_text.h"
#include "common/log.h"
#include "platform/thread_name.h"
#include "service/foundation/config_store.h"
#include "service/transfer/transfer_frame.h"

namespace {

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

FileServer::FileServer(const UploadLinks& links)
    : links_(links),
      admissions_(links.clock),
      waiter_(links.clock, [this](NetSocket& socket, const char* frame,
                                  uint32_t length) { return OnWaitingFrame(socket, frame, length); }),
      listener_(links.clock) {}

FileServer::~FileServer() { Stop(); }

bool FileServer::Start() {
  limitBps_.store(ConfigWord(links_.config, "LimitBPS"));
  maxConnection_.store(ConfigWord(links_.config, "MaxConnection"));
  downloadMaxSize_.store(ConfigWord(links_.config, "DownloadMaxSize"));
  fileLimit_.store(ConfigWord(links_.config, "FileLimit"));
  const bool listening = OpenListener() && waiter_.Start();
  if (listening && !listenThread_.joinable())
    StartThread(listenThread_, listenRunning_, &FileServer::ListenThread, this);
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
  // No time-out: the listener waits in accept itself, so a connection is taken the moment it
  // comes (Stop shuts the socket down, which ends the wait).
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
  waiter_.Stop();
  serviceRunning_.store(false);
  links_.clock.Wake();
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
  return std::make_shared<UploadSession>(links_, *this, serveReport_, allowance);
}

void FileServer::ListenThread() {
  platform::NameThisThread("file-listen");
  while (listenRunning_.load()) {
    std::unique_ptr<NetSocket> peer = listener_.Accept();
    if (!peer) {
      if (listenRunning_.load()) std::this_thread::sleep_for(kRetryPause);
      continue;
    }
    peer->GetPeerName();
    waiter_.Add(std::move(peer));
  }
}

AdmissionWaiter::Verdict FileServer::OnWaitingFrame(NetSocket& socket, const char* frame, uint32_t length) {
  TransferFrameView view;
  if (!ParseTransferFrame(frame, length, view)) {
    LogCountedPrintf("upload: dropped a malformed frame of %u bytes", length);
    return AdmissionWaiter::Verdict::kWait;
  }
  switch (view.type) {
    case kFrameClientInfo: {
      LogCountedPrintf("CLIENT_INFO=%u", length);
      uint32_t code = 0, uid = 0;
      if (length != kFrameHeadSize + 8 || !ReadClientInfoBody(view, code, uid)) return AdmissionWaiter::Verdict::kWait;
      if (AdmitWaiting(socket, uid, code)) return AdmissionWaiter::Verdict::kTaken;
      LogCountedPrintf("upload: CLIENT_INFO of %u refused", uid);
      break;
    }
    case kFrameRequestFile:
    case kFrameRequestBlocks:
      LogCountedPrintf("upload: request before admission from %s refused",
                       NetAddress::ToDottedText(socket.PeerAddress()).c_str());
      break;
    case kFrameClose:
      return AdmissionWaiter::Verdict::kClose;
    default:
      return AdmissionWaiter::Verdict::kWait;
  }
  // REFUSE, then the end of the connection. The socket's buffer is empty, so it takes the frame.
  const OutFrame refuse = MakeBareFrame(kFrameRefuse);
  const uint8_t head[4] = {static_cast<uint8_t>(refuse.length), static_cast<uint8_t>(refuse.length >> 8),
                           static_cast<uint8_t>(refuse.length >> 16), static_cast<uint8_t>(refuse.length >> 24)};
  std::string bytes(reinterpret_cast<const char*>(head), sizeof head);
  bytes.append(refuse.data.get(), refuse.length);
  if (::send(socket.Handle(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) {
    LogDebug("upload: the refusal could not be sent \r\n");
  }
  ::shutdown(socket.Handle(), SHUT_WR);
  return AdmissionWaiter::Verdict::kClose;
}

bool FileServer::AdmitWaiting(NetSocket& socket, uint32_t uid, uint32_t code) {
  std::shared_ptr<UploadSession> session = NewSession();
  {
    CriticalSectionGuard guard(lock_);
    if (!AdmitLocked(*session, uid, code)) return false;
    sessions_.push_back(session);
  }
  const NetAddress peer = socket.PeerAddress();
  session->AdoptSocket(socket);
  session->Socket().SetPeerAddress(peer);
  session->StartAdmitted();
  return true;
}

void FileServer::ServiceThread() {
  platform::NameThisThread("file-sessions");
  while (serviceRunning_.load()) {
    if (!links_.clock.SleepUntilWoken(kServicePeriodMs, serviceRunning_)) break;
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
    // A connection opened back to a downloader is admitted within the time of any other.
    if (!session.IsAdmitted() && now - static_cast<int64_t>(session.Started()) > kAdmitSeconds) session.RequestClose();
    if (session.IsClosed()) {
      closed.push_back(std::move(*it));
      it = sessions_.erase(it);
      continue;
    }
    if (session.GetState() == UploadSession::State::kCloseRequested) session.StartClose();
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

void FileServer::DenyUser(uint32_t uid, int32_t seconds) {
  CriticalSectionGuard guard(lock_);
  for (const auto& session : sessions_) {
    if (session->PeerUid() == uid) session->Disconnect();
  }
  if (seconds > 0) {
    deniedUntilMs_[uid] = links_.clock.NowMs() + int64_t{seconds} * 1000;
    LogPrintf("upload: user %u may not download for %d seconds", uid, seconds);
  }
}

bool FileServer::IsDenied(uint32_t uid) {
  CriticalSectionGuard guard(lock_);
  const auto denied = deniedUntilMs_.find(uid);
  if (denied == deniedUntilMs_.end()) return false;
  if (links_.clock.NowMs() < denied->second) return true;
  deniedUntilMs_.erase(denied);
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
  // Live sessions only: one whose close is requested serves no more, and counting it until the
  // service passes remove it (up to two periods) would keep the next requester queued meanwhile.
  const size_t live = static_cast<size_t>(
      std::count_if(sessions_.begin(), sessions_.end(), [](const std::shared_ptr<UploadSession>& s) {
        return s->IsAdmitted() && s->GetState() < UploadSession::State::kCloseRequested;
      }));
  return live >= maxConnection_.load();
}

uint32_t FileServer::GetValidCode(uint32_t uid) {
  CriticalSectionGuard guard(lock_);
  return admissions_.Admit(uid);
}

bool FileServer::IsAdmitted(uint32_t uid, uint32_t code) {
  CriticalSectionGuard guard(lock_);
  return admissions_.Check(uid, code);
}

bool FileServer::AdmitSession(UploadSession& session, uint32_t uid, uint32_t code) {
  CriticalSectionGuard guard(lock_);
  return AdmitLocked(session, uid, code);
}

bool FileServer::AdmitLocked(UploadSession& session, uint32_t uid, uint32_t code) {
  if (IsDenied(uid)) {
    LogCountedPrintf("upload: user %u is denied, refused", uid);
    return false;
  }
  if (!admissions_.Check(uid, code)) return false;
  // A downloader keeps one link to this node: connecting again with its code, it has given up the
  // link before, whose session may not know it yet (after a run it sleeps for the send limit
  // before it reads the downloader's STOP and CLOSE; a link that died unseen lasts until it is
  // idle). That session closes and this one takes the admission over: one serves at a time.
  for (const auto& other : sessions_) {
    if (other.get() != &session && other->IsAdmitted() && other->PeerUid() == uid &&
        other->GetState() < UploadSession::State::kCloseRequested) {
      LogCountedPrintf("upload: %u linked again, its earlier session closes", uid);
      other->RequestClose();
    }
  }
  session.MarkAdmitted(uid);
  return true;
}
