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

bool AdminServer::SendToUI(std::string text) {
  std::lock_guard<std::mutex> guard(lock_);
  pending_.push_back(std::move(text));
  return false;
}

std::vector<std::string> AdminServer::PendingTexts() {
  std::lock_guard<std::mutex> guard(lock_);
  return pending_;
}
