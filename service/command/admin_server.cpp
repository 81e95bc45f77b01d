#include "service/command/admin_server.h"

#include <new>

AdminServer* g_adminServer = nullptr;

namespace {

AdminServer* instanceSlot = nullptr;

}  // namespace

void AdminServer::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) AdminServer();
}

AdminServer* AdminServer::GetInstance() { return instanceSlot; }

void AdminServer::Start() {}

bool AdminServer::SendToUI(std::string text, Keeping keeping) {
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
    if (pendingKeeping_[i] == Keeping::MayStore) storable.push_back(pending_[i]);
  }
  return storable;
}
