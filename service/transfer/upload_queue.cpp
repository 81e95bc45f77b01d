#include "service/transfer/upload_queue.h"

#include <new>

UploadQueue* g_uploadQueue = nullptr;

namespace {

UploadQueue* instanceSlot = nullptr;

}  // namespace

void UploadQueue::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) UploadQueue();
}

UploadQueue* UploadQueue::GetInstance() { return instanceSlot; }

void UploadQueue::StartThread() {}
