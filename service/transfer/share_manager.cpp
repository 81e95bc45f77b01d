#include "service/transfer/share_manager.h"

#include <new>

ShareManager* g_shareManager = nullptr;

namespace {

ShareManager* instanceSlot = nullptr;

}  // namespace

void ShareManager::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) ShareManager();
}

ShareManager* ShareManager::GetInstance() { return instanceSlot; }

void ShareManager::Start(const std::string& shareRoot) {}
