#include "service/transfer/file_server.h"

#include <new>

FileServer* g_fileServer = nullptr;

namespace {

FileServer* instanceSlot = nullptr;

}  // namespace

void FileServer::CreateInstance() {
  delete instanceSlot;
  instanceSlot = new (std::nothrow) FileServer();
}

FileServer* FileServer::GetInstance() { return instanceSlot; }

void FileServer::Start() {}
