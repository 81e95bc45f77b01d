/*
 * Runs the service link as a state machine driven by the poll thread. Connection events reach
 * OnEvent, usually on the connection's own threads, and move state_, deliver answers or report a
 * loss. Each turn the poll thread reads state_ and then waits, connects, polls or tears down. A
 * lost link passes through kTearingDown to kTornDown, from which the next turn reconnects, or ends
 * the loop once exiting_ is set.
 */
#include "bridge/admin_client.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <system_error>

#include "bridge/command_text.h"
#include "common/admin_cookie.h"
#include "common/command_words.h"
#include "common/log.h"
#include "common/net/net_io.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/thread_name.h"
#include "platform/window_messages.h"

namespace {

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

AdminClient::AdminClient(BridgeConfigReader& config, platform::Clock& clock)
    : BridgeConnection(clock), config_(config) {}

// The poll thread is joined first because it is the one that starts teardownThread_. Stop has to
// run here, not in the base class: the connect and read threads call the virtual OnEvent, which
// uses members of this class.
AdminClient::~AdminClient() {
  exiting_ = true;
  notExiting_ = false;
  pollRunning_ = false;
  clock_.Wake();
  if (pollThread_.joinable()) pollThread_.join();
  if (teardownThread_.joinable()) teardownThread_.join();
  Stop();
  state_ = kTornDown;
}

uint16_t AdminClient::CommandPort() {
  if (!config_.Has("AdminPort")) return kDefaultCommandPort;
  const int32_t port = config_.GetInt("AdminPort");
  // 0, which GetInt gives for a value without digits, and 70000 both fall back to
  // kDefaultCommandPort; 8080 is used as it stands.
  return port >= 1 && port <= 65535 ? static_cast<uint16_t>(port) : kDefaultCommandPort;
}

int AdminClient::Start(const std::string& programDir) {
  if (instance_.Held()) return -3;
  std::string folder;
  if (!platform::NativePath(programDir, folder) || folder.empty()) return -2;
  if (!instance_.TryAcquire(kInstanceMutex, folder)) {
    LogErrorFormat("bridge: no link to the service: %s\n", instance_.WhyText().c_str());
    return instance_.Why() == platform::NamedMutex::Refusal::kHeld ? -3 : -2;
  }
  programDir_ = programDir;
  config_.SetDirectory(programDir);
  StartConnectAttempt(CommandPort());
  clock_.SleepMs(kStartWaitMs);
  pollRunning_ = true;
  try {
    pollThread_ = std::thread(&AdminClient::ThreadRoutine, this);
  } catch (const std::system_error&) {
    pollRunning_ = false;
  }
  return 1;
}

void AdminClient::StartConnectAttempt(uint16_t port) {
  // The service makes a new cookie at every start, so it is read for every attempt.
  const std::string cookie = ReadAdminCookie(programDir_);
  StartConnect(LoopbackAddress(port), cookie.empty() ? std::string() : AdminCookieFrame(cookie));
}

void AdminClient::SendFrame(const std::string& text) { SendFrames({text}); }

void AdminClient::SendFrames(const std::vector<std::string>& texts) {
  try {
    std::vector<std::string> payloads;
    for (const std::string& text : texts) payloads.push_back(text + std::string(1, '\0'));
    if (WriteFrames(payloads)) MarkConnected();
  } catch (const std::exception& e) {
    // A command that cannot be written is lost, like one written while the link is down.
    LogDebug("bridge: a command was not written: %s", e.what());
  }
}

int AdminClient::OnEvent(int code, int argument) { return Dispatch(code); }

void AdminClient::SetState(int state) {
  std::lock_guard<std::mutex> guard(lock_);
  state_ = state;
}

int AdminClient::Dispatch(int code) {
  switch (code) {
    case kEventFailed:
    case 1:
      OnLinkLost();
      return 0;
    case kEventConnected:
      MarkConnected();
      return 0;
    case kEventFrameQueued:
      return DeliverReceived();
    default:
      return 0;
  }
}

// The caller holds lock_. kNew and kConnecting do not count, so an attempt can still turn
// connected and its failure is still a loss.
bool AdminClient::IsDisconnectedLocked() const {
  return state_ == kLost || state_ == kTearingDown || state_ == kTornDown;
}

int AdminClient::DeliverReceived() {
  std::vector<std::string> answers = PopFrames();
  if (answers.empty()) return 0;
  // Already connected: delivered at once; the lock decides only for a client in another state.
  if (state_ != kConnected) {
    std::lock_guard<std::mutex> guard(lock_);
    if (IsDisconnectedLocked()) {
      DiscardReceived();
      return -1;
    }
    state_ = kConnected;
  }
  // Cuts each answer at its first zero byte: with 4 bytes and a zero at index 2, 2 bytes stay.
  // Without a zero, find gives npos and the whole size is kept.
  for (std::string& answer : answers) answer.resize(std::min(answer.size(), answer.find('\0')));
  // The answers that came together reach the window's thread together.
  dispatcher_.DeliverAll(answers);
  return 0;
}

void AdminClient::MarkConnected() {
  // Already connected: nothing to change, so no lock to share with the reader.
  if (state_ == kConnected) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (!IsDisconnectedLocked()) state_ = kConnected;
}

// Can run on a connection thread, which Stop would join, so it only marks the loss and leaves the
// tear-down to others. Repeated failures of one link stop at the check, so "SockError" goes out
// once.
void AdminClient::OnLinkLost() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (IsDisconnectedLocked()) return;
    state_ = kLost;
  }
  if (!exiting_) dispatcher_.SendSockError();
}

bool AdminClient::BeginTeardown() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (state_ != kLost) return false;
    state_ = kTearingDown;
  }
  // The previous tear-down thread ended when it set the state to torn down.
  if (teardownThread_.joinable()) teardownThread_.join();
  try {
    teardownThread_ = std::thread([this] {
      platform::NameThisThread("bridge-teardown");
      Teardown();
    });
  } catch (const std::system_error&) {
    Teardown();
  }
  return true;
}

// Stop joins threads that may be waiting for lock_ in OnEvent, so it runs before the lock is
// taken. kTornDown comes last because it lets the poll thread start a new connection.
void AdminClient::Teardown() {
  Stop();
  std::lock_guard<std::mutex> guard(lock_);
  state_ = kTornDown;
}

void AdminClient::PollSleep(int64_t ms) {
  if (exiting_) {
    // SleepUntilWoken would return at once now that notExiting_ is false, so a real pause keeps
    // the loop from spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(kExitStepMs));
  } else {
    clock_.SleepUntilWoken(ms, notExiting_);
  }
}

void AdminClient::SendPolls(uint32_t tick) {
  // The tick's commands go in one write, so the service reads them with one wake-up.
  const bool everyOther = tick % 2 == 0;
  std::vector<std::string> polls;
  if (everyOther) polls.push_back(CommandText(cmdword::kGetFtpStatus).Text());
  polls.push_back(CommandText(cmdword::kGetDownloadState).Text());
  polls.push_back(CommandText(cmdword::kGetQueueStatus).Text());
  if (everyOther && windows_.requestSelfState) polls.push_back(CommandText(cmdword::kGetSelfStatus).Text());
  SendFrames(polls);
}

void AdminClient::ThreadRoutine() {
  platform::NameThisThread("bridge-poll");
  enum class Step { Wait, End, Connect, Teardown, Poll };
  uint32_t tick = 0;
  while (pollRunning_) {
    Step step = Step::Poll;
    {
      std::lock_guard<std::mutex> guard(lock_);
      switch (state_) {
        case kConnecting:
          step = Step::Wait;
          break;
        case kTornDown:
          step = exiting_ ? Step::End : Step::Connect;
          // Set before the attempt starts: in kTornDown its events would be ignored like those of
          // a dead link.
          if (step == Step::Connect) state_ = kConnecting;
          break;
        case kLost:
        case kTearingDown:
          step = Step::Teardown;
          break;
        default:
          break;
      }
    }
    if (step == Step::End) break;
    if (step == Step::Wait) {
      PollSleep(kConnectingWaitMs);
      continue;
    }
    if (step == Step::Connect) StartConnectAttempt(CommandPort());
    if (step == Step::Poll) SendPolls(tick);
    // Called after polling too, so a loss during the writes starts its tear-down in this turn; in
    // any state but kLost it returns false.
    if (step != Step::Connect) BeginTeardown();
    ++ticksDone_;
    PollSleep(kTickMs);
    tick = (tick + 1) % 1000;
  }
}

// exiting_ must be set before OnLinkLost: a poll thread that finds kTornDown then either sees it
// and ends, or has already moved to kConnecting, which OnLinkLost turns into a loss to tear down.
void AdminClient::SetExit() {
  exiting_ = true;
  notExiting_ = false;
  // The poll thread's sleep ends at once.
  clock_.Wake();
  OnLinkLost();
  if (pollThread_.joinable()) {
    platform::PumpSentMessagesUntil([this] { return state_ == kTornDown; });
    // Cleared only after kTornDown, since the poll thread must keep running to start the
    // tear-down.
    pollRunning_ = false;
    pollThread_.join();
  } else {
    // No poll thread to finish the tear-down (the client never started, or its start failed).
    if (teardownThread_.joinable()) teardownThread_.join();
    Teardown();
  }
  if (teardownThread_.joinable()) teardownThread_.join();
}
