#include "service/command/admin_server.h"

#include <chrono>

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
  pending_.push_back(std::move(text));
  pendingKeeping_.push_back(keeping);
  return false;
}

std::vector<std::string> AdminServer::PendingTexts() {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_;
}

std::vector<std::string> AdminServer::StorablePendingTexts() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> storable;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pendingKeeping_[i] == UiKeeping::MayStore) storable.push_back(pending_[i]);
  }
  return storable;
}
