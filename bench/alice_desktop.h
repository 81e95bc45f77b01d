#pragma once
// Alice as the desktop program sees her: her VornSvr running in her program folder of the local
// network, online, and the built bridge in this process connected to it (VORN_HOME names her
// folder meanwhile, as for a desktop program installed beside her service).
//
// A file that includes this defines VORNSVR_PATH and VORN_BRIDGE_PATH.

#include <memory>
#include <string>

#include "bench/bridge_driver.h"
#include "tests/support/download_network.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

namespace bench {

class AliceDesktop {
 public:
  explicit AliceDesktop(testsupport::DownloadNetwork& network) : network_(network) {}

  // False with the reason when her service or the bridge did not come up.
  bool Start(std::string& why) {
    const std::string home = network_.AliceHome();
    service_ = std::make_unique<servicetest::ServiceProcess>(home, home + "/service.out", "1");
    if (!service_->Started() || !servicetest::WaitUntil([&] {
          return network_.Net().Heartbeat().OnlineUsers().count(testsupport::DownloadNetwork::kAlice) == 1 &&
                 service_->Output().find("VornSvr started") != std::string::npos;
        })) {
      why = "alice did not come online:\n" + service_->Output();
      return false;
    }
    home_ = std::make_unique<testsupport::ScopedEnv>("VORN_HOME", home);
    bridge_ = std::make_unique<BridgeDriver>(VORN_BRIDGE_PATH);
    if (!bridge_->Connect(30000)) {
      why = "the bridge did not reach alice's service";
      return false;
    }
    return true;
  }

  servicetest::ServiceProcess& Service() { return *service_; }
  BridgeDriver& Bridge() { return *bridge_; }

 private:
  testsupport::DownloadNetwork& network_;
  // Ended in reverse order: the bridge first, then the folder setting, then the service.
  std::unique_ptr<servicetest::ServiceProcess> service_;
  std::unique_ptr<testsupport::ScopedEnv> home_;
  std::unique_ptr<BridgeDriver> bridge_;
};

}  // namespace bench
