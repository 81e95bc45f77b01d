#pragma once
// The peers of the gateway network: the stand-in servers on its public network (run by this
// process from inside the namespace "pub") and one real VornSvr per host, each in its host's
// namespace with a program folder of its own prepared by the stand-ins, sharing one small file
// ("films/<host>.bin") and writing its NAT log to the stand-ins' log server. A download is
// commanded through the downloader's command link, as the desktop program commands it.
//
// A file that includes this defines VORNSVR_PATH (the built VornSvr).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devnet/devnet.h"
#include "tests/service/gateway_network.h"
#include "tests/support/service_process.h"
#include "tests/support/temp_dir.h"

class GatewayPeers {
 public:
  // Each shared file has this many bytes.
  static constexpr uint64_t kFileSize = 300 * 1024;
  static constexpr uint16_t kAdminPort = 31000;  // inside each host's namespace

  explicit GatewayPeers(GatewayNetwork& network);
  ~GatewayPeers();
  GatewayPeers(const GatewayPeers&) = delete;
  GatewayPeers& operator=(const GatewayPeers&) = delete;

  // The stand-ins on 203.0.113.1 and .2, with an account for every host.
  bool StartServers(std::string& why);
  // The host's service, with its clock at clockScale; true once it has started and is online.
  bool StartService(const std::string& host, const std::string& clockScale, std::string& why);
  // SIGTERM and the wait for an orderly end; true when it exited with 0.
  bool StopService(const std::string& host);
  std::string Output(const std::string& host);
  // Waits (real time) until the service's output holds text.
  bool WaitForOutput(const std::string& host, const std::string& text, int timeoutMs);

  // The downloader fetches the uploader's file through its command link; true when the file
  // arrived whole and equal within timeoutMs, else false with what the services said.
  bool Download(const std::string& downloader, const std::string& uploader, int timeoutMs, std::string& why);

  // The NAT log texts the log server received.
  std::vector<std::string> NatLogs();
  Devnet& Net() { return devnet_; }

 private:
  struct Peer {
    testsupport::TempDir home;
    std::unique_ptr<servicetest::ServiceProcess> process;
  };

  GatewayNetwork& network_;
  Devnet devnet_;
  std::map<std::string, std::unique_ptr<Peer>> peers_;
};
