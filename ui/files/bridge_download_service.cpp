/*
 * Passes the download list's start and stop requests on to the bridge, keeping no state but the
 * reference to that bridge.
 */
#include "ui/files/bridge_download_service.h"

void BridgeDownloadService::DownloadFile(const std::list<std::string>& sources, const std::string& localPath,
                                         const std::string& seedName, const std::string& md5, bool preview) {
  bridge_.BridgeDownloadFile(sources, localPath, seedName, md5, preview);
}

void BridgeDownloadService::StopDownload(const std::string& localPath) {
  bridge_.BridgeStopDownload(0, localPath, false);
}
