/*
 * Runs the command link on one listen thread: it waits until the port is bound, admits connections
 * by their cookie, and serves an admitted link to its end before taking the next. Notices from
 * other threads go straight to the current session while its link is up, otherwise into a pending
 * list that is flushed some time after a link arrives. The loops watch running_, so Stop clears it
 * first and then wakes the waits one after another.
 */
#include "service/command/admin_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/admin_cookie.h"
#include "common/log.h"
#include "common/net/local_peer.h"
#include "common/net/net_io.h"
#include "platform/clock.h"
#include "platform/thread_name.h"
#include "service/command/admin_session.h"
#include "service/command/command_frames.h"
#include "service/command/command_workers.h"
#include "service/command/link_admission.h"
#include "service/command/pending_ui_file.h"
#include "service/foundation/config_store.h"

namespace {

constexpr int kListenBacklog = 128;
constexpr auto kAcceptErrorPause = std::chrono::milliseconds(20);

// Who holds a port that could not be bound, as far as the kernel tells: "a program of user NAME
// (uid N)", "another program of this user", or "another program".
std::string PortHolderText(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string why;
  const std::optional<std::vector<uint32_t>> owners = net::ListenerOwners(address, why);
  if (!owners || owners->empty()) return "another program";
  std::string users;
  for (const uint32_t uid : *owners) {
    if (!users.empty()) users += ", ";
    users += uid == ::geteuid() ? "this user" : net::OwnerText(uid);
  }
  // With this user's uid as the sole owner the result is "another program of this user"; with
  // several owners it starts "a program of" and joins them with commas.
  return (owners->size() == 1 && owners->front() == ::geteuid() ? "another program of " : "a program of ") + users;
}

}  // namespace

AdminServer::AdminServer(ConfigStore& config, AdminServerLinks& links, const CommandTable& commands,
                         std::string programDir, platform::Clock& clock)
    : config_(config),
      links_(links),
      commands_(commands),
      programDir_(std::move(programDir)),
      clock_(clock),
      pending_(clock) {
  std::lock_guard<std::mutex> guard(pendingLock_);
  // Texts read back from the file are marked storable, so the next rewrite of the file keeps them.
  for (std::string& text : ReadPendingUiFile(programDir_)) pending_.Add(std::move(text), true);
}

AdminServer::~AdminServer() { Stop(); }

bool AdminServer::Start() {
  // The joinable test also refuses a restart after a Stop made on a command worker, which leaves
  // the thread unjoined.
  if (running_.load() || listenThread_.joinable()) return false;
  cookie_ = CreateAdminCookie(programDir_);
  if (cookie_.empty()) {
    LogPrintf("AdminServer: the command-link cookie cannot be stored; no command link is served");
    return false;
  }
  const int32_t configured = config_.GetInt("AdminPort");
  // The range is checked before the cast to 16 bits, which would otherwise turn 70000 into port
  // 4464.
  if (configured < 0 || configured > 65535) {
    LogPrintf("AdminServer: AdminPort %d is not a port; no command link is served", configured);
    return false;
  }
  configuredPort_ = static_cast<uint16_t>(configured);
  const int error = Listen();
  if (error == EADDRINUSE) {
    // Another program holds the port: said once, and taken as soon as it is free.
    LogPrintf(
        "AdminServer: 127.0.0.1:%d is held by %s; no command link is served until it is free (tried again "
        "every %d s)",
        configured, PortHolderText(configuredPort_).c_str(), static_cast<int>(kPortRetryMs / 1000));
  } else if (error != 0) {
    LogPrintf("AdminServer: cannot listen on 127.0.0.1:%d (%s); no command link is served", configured,
              std::strerror(error));
    return false;
  }
  // Set before the thread starts, because WaitForPort and ListenLoop give up as soon as they see
  // it false.
  running_ = true;
  listenThread_ = std::thread(&AdminServer::ListenLoop, this);
  // When the port is held this returns false although the listen thread runs and keeps trying, so
  // Stop is still needed.
  return error == 0;
}

int AdminServer::Listen() {
  net::UniqueFd fd = net::OpenSocket(SOCK_STREAM, false);
  const int one = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(configuredPort_);
  // The command link is for programs of this machine only.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (!fd.IsValid() || ::setsockopt(fd.Get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd.Get(), kListenBacklog) != 0 ||
      ::getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    // A failure must never look like success, so an errno of 0 becomes EINVAL.
    return errno != 0 ? errno : EINVAL;
  }
  std::lock_guard<std::mutex> guard(listenerLock_);
  listener_ = std::move(fd);
  // getsockname has replaced the requested port with the bound one, which matters when 0 was
  // configured.
  port_ = ntohs(address.sin_port);
  return 0;
}

bool AdminServer::WaitForPort() {
  while (running_.load()) {
    {
      std::lock_guard<std::mutex> guard(listenerLock_);
      if (listener_.IsValid()) return true;
    }
    clock_.SleepUntilWoken(kPortRetryMs, running_);
    // After a success the loop goes round once more and returns true on finding the listener
    // valid.
    if (running_.load() && Listen() == 0) {
      LogPrintf("AdminServer: 127.0.0.1:%d is free now; the command link is served", configuredPort_);
    }
  }
  return false;
}

void AdminServer::Stop() {
  running_ = false;
  // Ends the listener's wait before the pending texts are flushed.
  clock_.Wake();
  // Ends the listener's wait at once (it waits without looking at the flag).
  {
    std::lock_guard<std::mutex> guard(listenerLock_);
    if (listener_.IsValid()) ::shutdown(listener_.Get(), SHUT_RDWR);
  }
  {
    std::lock_guard<std::mutex> guard(serverLock_);
    if (current_) current_->RequestClose();
  }
  // The listener closes the link and waits for its workers, this one among them.
  if (CommandWorkers::OnWorkerThread()) return;
  // After the early return on a worker, the join is left to a later call from another thread, such
  // as the destructor's.
  if (listenThread_.joinable()) listenThread_.join();
  listener_.Close();
  std::lock_guard<std::mutex> guard(pendingLock_);
  pending_.ReportDrops();
}

// The server lock is held from the link test until the text is queued or kept, so a session cannot
// become current in between. During the flush delay the link already counts as live, so a new
// notice goes out ahead of older pending ones.
bool AdminServer::SendToUI(std::string text, UiKeeping keeping) {
  std::lock_guard<std::mutex> guard(serverLock_);
  if (current_ && current_->IsLinkUp()) {
    current_->Send(text);
    return true;
  }
  std::lock_guard<std::mutex> pendingGuard(pendingLock_);
  const bool storable = keeping == UiKeeping::MayStore;
  pending_.Add(std::move(text), storable);
  if (storable) SavePendingLocked();
  return false;
}

bool AdminServer::SendToLinkOnly(const std::string& text) {
  std::lock_guard<std::mutex> guard(serverLock_);
  if (!current_ || !current_->IsLinkUp()) return false;
  current_->Send(text);
  return true;
}

void AdminServer::MarkManagersCreated() {
  std::lock_guard<std::mutex> guard(managersLock_);
  managersCreated_ = true;
  managersCreatedChanged_.notify_all();
}

bool AdminServer::ManagersCreated() {
  std::lock_guard<std::mutex> guard(managersLock_);
  return managersCreated_;
}

bool AdminServer::WaitManagersCreated(int64_t timeoutMs) {
  std::unique_lock<std::mutex> guard(managersLock_);
  // The predicate covers managers marked before the wait began as well as spurious wake-ups; a
  // negative timeout just reports the present state.
  return managersCreatedChanged_.wait_for(guard, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                                          [this] { return managersCreated_; });
}

// The action must not call SendToUI or SendToLinkOnly: they take the same lock, which is not
// recursive.
void AdminServer::WithSessionLock(const std::function<void(bool connected)>& action) {
  std::lock_guard<std::mutex> guard(serverLock_);
  action(current_ && current_->IsLinkUp());
}

std::vector<std::string> AdminServer::PendingTexts() {
  std::lock_guard<std::mutex> guard(pendingLock_);
  return pending_.Texts();
}

std::vector<std::string> AdminServer::StorablePendingTexts() {
  std::lock_guard<std::mutex> guard(pendingLock_);
  return pending_.StorableTexts();
}

void AdminServer::ListenLoop() {
  platform::NameThisThread("cmd-listen");
  if (!WaitForPort()) return;
  LinkAdmission admission(cookie_, kAuthTimeoutMs, clock_);
  while (running_.load()) {
    std::vector<int> links;
    admission.AppendDescriptors(links);
    // The listener is always entry 0, followed by the links still being admitted; the list is
    // rebuilt each round because admissions come and go.
    std::vector<pollfd> fds{{listener_.Get(), POLLIN, 0}};
    for (int fd : links) fds.push_back({fd, POLLIN, 0});
    if (net::PollUntil(fds.data(), fds.size(), admission.Earliest(), &running_) < 0) {
      std::this_thread::sleep_for(kAcceptErrorPause);
      continue;
    }
    if ((fds[0].revents & POLLIN) != 0) AcceptWaiting(admission);
    net::UniqueFd link = admission.Advance();
    // Blocks this thread until the link has ended, which is what limits service to one link at a
    // time.
    if (link.IsValid()) Serve(std::move(link));
  }
}

void AdminServer::AcceptWaiting(LinkAdmission& admission) {
  for (;;) {
    const int fd = ::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      admission.Add(net::UniqueFd(fd));
      continue;
    }
    if (errno == EINTR) continue;
    // Errors such as running out of descriptors leave the connection queued, so the next poll
    // would return at once; the pause keeps the loop from spinning.
    if (errno != EAGAIN && errno != EWOULDBLOCK) std::this_thread::sleep_for(kAcceptErrorPause);
    return;
  }
}

void AdminServer::Serve(net::UniqueFd link) {
  links_.ScanBadFiles();
  platform::Clock& clock = clock_;
  const int64_t flushAt = clock.NowMs() + kFlushDelayMs;
  std::shared_ptr<AdminSession> session;
  try {
    session = std::make_shared<AdminSession>(std::move(link), commands_, clock_);
    // Starting the session and making it current happen under one lock, so senders never see a
    // session that is not started. If Start throws, current_ stays empty and the session is
    // destroyed on return.
    std::lock_guard<std::mutex> guard(serverLock_);
    session->Start();
    current_ = session;
  } catch (const std::system_error& e) {
    LogPrintf("AdminServer: no threads for the command link (%s); it is closed", e.what());
    return;
  }
  for (int64_t now = clock.NowMs(); running_.load() && now < flushAt; now = clock.NowMs()) {
    // Sleeps only for what is left after an early wake: accepted at 10,000 ms and woken at 10,500,
    // it waits another 1,500.
    clock.SleepUntilWoken(flushAt - now, running_);
  }
  if (running_.load()) {
    FlushPending();
    links_.SendContactList();
    links_.AnnounceNewVersion();
  }
  session->WaitCloseRequested(running_);
  {
    // The session is withdrawn under the lock but closed after its release: Close joins the
    // workers, and one waiting for this lock in SendToUI could never finish.
    std::lock_guard<std::mutex> guard(serverLock_);
    current_.reset();
  }
  session->Close();
}

void AdminServer::FlushPending() {
  std::lock_guard<std::mutex> guard(serverLock_);
  std::lock_guard<std::mutex> pendingGuard(pendingLock_);
  // The link is tested before each text, so if it goes down midway the remaining texts stay
  // pending for the next one.
  while (!pending_.Empty() && current_ && current_->IsLinkUp()) {
    current_->Send(pending_.Front());
    pending_.PopFront();
  }
  pending_.ReportDrops();
  SavePendingLocked();
}

// Rewrites the whole file from the storable texts; a failure is only logged, since the list in
// memory is unaffected.
void AdminServer::SavePendingLocked() {
  if (!WritePendingUiFile(programDir_, pending_.StorableTexts())) {
    LogDebug("AdminServer: the pending file could not be written; the texts stay in memory\n");
  }
}
