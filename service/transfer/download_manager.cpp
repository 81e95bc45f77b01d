#include "service/transfer/download_manager.h"

#include "common/log.h"

void DownloadManager::AddTask(const PushedDownload& download) {
  LogPrintf("download task %s from %zu sources", download.localPath.c_str(), download.urls.size());
}
