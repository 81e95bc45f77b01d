#include "service/foundation/log_uploader.h"

#include <new>

LogUploader* g_logUploader = nullptr;

namespace {

LogUploader* instanceSlot = nullptr;

}  // namespace

void LogUploader::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) LogUploader();
}

LogUploader* LogUploader::GetInstance() { return instanceSlot; }
