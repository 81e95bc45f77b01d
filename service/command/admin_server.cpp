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
