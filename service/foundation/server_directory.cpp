#include "service/foundation/server_directory.h"

#include <new>

ServerDirectory* g_serverDirectory = nullptr;

namespace {

ServerDirectory* instanceSlot = nullptr;

}  // namespace

void ServerDirectory::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) ServerDirectory();
}

ServerDirectory* ServerDirectory::GetInstance() { return instanceSlot; }

void ServerDirectory::Load() {}

bool ServerDirectory::LoginAll() { return false; }
