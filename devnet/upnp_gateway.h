#pragma once
// A UPnP Internet gateway device for the local network: it answers SSDP searches on a UDP port of
// 127.0.0.1 (unicast), serves its device description over HTTP and the WANIPConnection:1 actions
// GetExternalIPAddress, AddPortMapping and DeletePortMapping, keeping its mappings. Tests can
// make it refuse adds of one protocol, report an empty external address, or hold connections open.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/net/unique_fd.h"
#include "devnet/tcp_stand_in.h"

struct UpnpMapping {
  std::string protocol;
  uint16_t port = 0;
  std::string client;
  std::string description;
  uint32_t lease = 0;
};

class UpnpGateway : public TcpStandIn {
 public:
  static constexpr char kControlPath[] = "/ctl/IPConn";
  static constexpr char kDescriptionPath[] = "rootDesc.xml";

  UpnpGateway() : TcpStandIn("upnp-gateway") {}
  ~UpnpGateway() override { StopAll(); }

  // The HTTP port and the SSDP port (0: the system picks), both on 127.0.0.1.
  bool StartAll(uint16_t httpPort, uint16_t ssdpPort);
  void StopAll();
  uint16_t SsdpPort() const { return ssdpPort_; }

  std::vector<UpnpMapping> Mappings();
  // One line per action: "Add UDP 30701", "Add TCP 30701 refused", "Delete UDP 30701", "GetExternalIPAddress".
  std::vector<std::string> Actions();
  // The raw HTTP requests and SSDP searches received.
  std::vector<std::string> Requests();
  std::vector<std::string> Searches();

  void SetExternalAddress(const std::string& address);
  void RefuseAdds(const std::string& protocol);
  void SetKeepOpen(bool keep) { keepOpen_.store(keep); }
  // The description text served (tests).
  void SetDescription(const std::string& text);

 protected:
  void Serve(NetSocket& client) override;

 private:
  void SsdpThread();
  std::string Answer(const std::string& request);
  std::string Description();

  net::UniqueFd ssdpSocket_;
  uint16_t ssdpPort_ = 0;
  std::atomic<bool> ssdpRunning_{false};
  std::thread ssdpThread_;
  std::atomic<bool> keepOpen_{false};

  std::mutex lock_;  // guards the fields below
  std::vector<UpnpMapping> mappings_;
  std::vector<std::string> actions_;
  std::vector<std::string> requests_;
  std::vector<std::string> searches_;
  std::string externalAddress_ = "203.0.113.7";
  std::string refused_;
  std::string description_;
};
