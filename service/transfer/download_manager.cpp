#include "service/transfer/download_manager.h"

#include <new>

DownloadManager* g_downloadManager = nullptr;

namespace {

DownloadManager* instanceSlot = nullptr;

}  // namespace

void DownloadManager::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) DownloadManager();
}

DownloadManager* DownloadManager::GetInstance() { return instanceSlot; }
