#include "service/command/admin_server.h"

#include <chrono>

#include "common/log.h"
#include "platform/clock.h"

AdminServer::~AdminServer() {
  std::lock_guard<std::mutex> guard(lock_);
  ReportDropsLocked();
}

void AdminServer::Start() {}

void AdminServer::Stop() {}

void AdminServer::MarkManagersCreated() {
  std::lock_guard<std::mutex> guard(lock_);
  managersCreated_ = true;
  managersCreatedChanged_.notify_all();
}

bool AdminServer::ManagersCreated() {
  std::lock_guard<std::mutex> guard(lock_);
  return managersCreated_;
}

bool AdminServer::WaitManagersCreated(int64_t timeoutMs) {
  std::unique_lock<std::mutex> guard(lock_);
  return managersCreatedChanged_.wait_for(guard, std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs),
                                          [this] { return managersCreated_; });
}

void AdminServer::WithSessionLock(const std::function<void(bool connected)>& action) {
  std::lock_guard<std::recursive_mutex> guard(sessionLock_);
  action(false);
}

bool AdminServer::SendToUI(std::string text, UiKeeping keeping) {
  std::lock_guard<std::mutex> guard(lock_);
  DropExpiredLocked();
  pendingBytes_ += text.size();
  pending_.push_back({std::move(text), keeping, platform::GetClock().NowMs()});
  while (!pending_.empty() && (pending_.size() > kMaxPendingTexts || pendingBytes_ > kMaxPendingBytes)) {
    pendingBytes_ -= pending_.front().text.size();
    pending_.pop_front();
    ++dropped_;
  }
  return false;
}

std::vector<std::string> AdminServer::PendingTexts() {
  std::lock_guard<std::mutex> guard(lock_);
  DropExpiredLocked();
  std::vector<std::string> texts;
  for (const Pending& p : pending_) texts.push_back(p.text);
  return texts;
}

std::vector<std::string> AdminServer::StorablePendingTexts() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> storable;
  for (const Pending& p : pending_) {
    if (p.keeping == UiKeeping::MayStore) storable.push_back(p.text);
  }
  return storable;
}

std::vector<std::string> AdminServer::TakePendingTexts() {
  std::lock_guard<std::mutex> guard(lock_);
  DropExpiredLocked();
  std::vector<std::string> texts;
  for (Pending& p : pending_) texts.push_back(std::move(p.text));
  pending_.clear();
  pendingBytes_ = 0;
  ReportDropsLocked();
  return texts;
}

void AdminServer::DropExpiredLocked() {
  const int64_t now = platform::GetClock().NowMs();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->keeping == UiKeeping::MemoryOnly && now - it->queuedMs >= kMemoryOnlyKeepMs) {
      pendingBytes_ -= it->text.size();
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

void AdminServer::ReportDropsLocked() {
  if (dropped_ == 0) return;
  LogPrintf("AdminServer: %llu texts for the user interface were dropped while none was connected "
            "(the pending list keeps at most %zu texts and %zu bytes)",
            static_cast<unsigned long long>(dropped_), kMaxPendingTexts, kMaxPendingBytes);
  dropped_ = 0;
}
