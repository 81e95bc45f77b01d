#pragma once
// The download list's service calls through the bridge: DOWNLOADFILE and STOPDOWNLOAD (request
// id 0, the partly written file kept). The bridge only hands them on; what comes of them arrives
// as the per-second states and task ends.

#include "ui/files/core/download_task_table.h"
#include "ui/link/bridge_binding.h"

class BridgeDownloadService : public DownloadService {
 public:
  explicit BridgeDownloadService(BridgeBinding& bridge) : bridge_(bridge) {}

  void DownloadFile(const std::list<std::string>& sources, const std::string& localPath, const std::string& seedName,
                    const std::string& md5, bool preview) override;
  void StopDownload(const std::string& localPath) override;

 private:
  BridgeBinding& bridge_;
};
