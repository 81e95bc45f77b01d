/*
 * Claim tries a named lock for the program folder. The winner listens on a socket, and a start
 * refused because the lock is held sends its link there. Links received reach Take, which passes
 * them to the receiver or keeps them in early_ until SetReceiver installs one; mutex_ guards both.
 */
#include "ui/app/single_instance.h"

#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr char kInstanceMutex[] = "CustomProtocalOnceMutex";

}  // namespace

SingleInstance::SingleInstance(std::string programDirNative) : programDirNative_(std::move(programDirNative)) {}

SingleInstance::~SingleInstance() {
  // Members are destroyed in reverse order, so mutex_, early_ and receiver_ go before server_; it
  // is stopped while its callback can still use them.
  if (server_) server_->Stop();
}

bool SingleInstance::Claim(const std::string& link) {
  const std::string socket = InstanceSocketPath(programDirNative_);
  linkTaken_ = false;
  if (!lock_.TryAcquire(kInstanceMutex, programDirNative_)) {
    const bool held = lock_.Why() == platform::NamedMutex::Refusal::kHeld;
    if (held && !socket.empty()) linkTaken_ = SendLinkToInstance(socket, link, kHandOverMs);
    return false;
  }
  if (!socket.empty()) {
    server_ = std::make_unique<InstanceLinkServer>(socket, [this](const std::string& handed) { Take(handed); });
    // Without a working server the start still counts as first: the lock alone decides.
    if (!server_->Start()) server_.reset();
  }
  return true;
}

std::string SingleInstance::EndText(const std::string& link) const {
  if (!AnotherInstanceRuns()) return "not started: " + lock_.WhyText();
  std::string text = "another Vorn runs for the program folder " + programDirNative_;
  if (lock_.HolderPid() > 0) text += " (process " + std::to_string(lock_.HolderPid()) + ")";
  if (!linkTaken_)
    return text + (link.empty() ? "; it did not answer the request to bring its window back"
                                : "; it did not take the link, which is lost");
  return text + (link.empty() ? "; asked it to bring its window back" : "; handed it the link");
}

void SingleInstance::Take(const std::string& link) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (receiver_)
    receiver_(link);
  else
    early_.push_back(link);
}

void SingleInstance::SetReceiver(std::function<void(const std::string&)> receiver) {
  std::lock_guard<std::mutex> guard(mutex_);
  receiver_ = std::move(receiver);
  if (!receiver_) return;
  // The receiver runs with mutex_ held, so it must not call SetReceiver itself.
  for (const std::string& link : std::exchange(early_, {})) receiver_(link);
}

std::string SingleInstance::StartLink(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') continue;
    const char* scheme = std::strstr(argv[i], "://");
    return scheme && scheme > argv[i] ? std::string(argv[i]) : std::string();
  }
  return {};
}
