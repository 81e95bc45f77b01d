#include "service/transfer/file_server.h"

void FileServer::Start() {}

void FileServer::Stop() {}
