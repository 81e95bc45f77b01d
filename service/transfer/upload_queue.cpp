#include "service/transfer/upload_queue.h"

void UploadQueue::StartThread() {}

void UploadQueue::Stop() {}

void UploadQueue::RemoveUser(uint32_t) {}
