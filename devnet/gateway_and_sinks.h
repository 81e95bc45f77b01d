#pragma once
// The stand-ins behind NAT detection, UPnP and the log servers, for the vorn-devnet program: four
// NAT checkers (127.0.0.1 and 127.0.0.2 as their two hosts), the UPnP gateway (SSDP by unicast on
// 127.0.0.1), the log upload server and the sinks of the download and ping reports.

#include <cstdint>
#include <string>

#include "devnet/log_servers.h"
#include "devnet/nat_checker_servers.h"
#include "devnet/upnp_gateway.h"

struct NatAndLogPorts {
  uint16_t checkers[NatCheckerServers::kCount] = {11111, 22222, 33333, 44444};
  uint16_t gatewayHttp = 30690;
  uint16_t gatewaySsdp = 1900;
  uint16_t logServer = 8197;
  uint16_t downloadSink = 30691;
  uint16_t pingSink = 30692;
};

class NatAndLogServers {
 public:
  NatAndLogServers() : downloads_("download-report-sink"), pings_("ping-report-sink") {}
  ~NatAndLogServers() { Stop(); }

  // Starts each server; one that cannot have its port is logged and left out. False when none
  // started.
  bool Start(const NatAndLogPorts& ports);
  void Stop();

  // The "YZC" and "YGD" sections of the server directory naming the report sinks.
  std::string ServerFileSections() const;

  NatCheckerServers& Checkers() { return checkers_; }
  UpnpGateway& Gateway() { return gateway_; }
  LogUploadServer& LogServer() { return logServer_; }
  ReportSink& DownloadSink() { return downloads_; }
  ReportSink& PingSink() { return pings_; }

 private:
  NatCheckerServers checkers_;
  UpnpGateway gateway_;
  LogUploadServer logServer_;
  ReportSink downloads_;
  ReportSink pings_;
};
