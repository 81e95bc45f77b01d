#pragma once
// The stand-ins the vorn-devnet program runs beside the local network: the UPnP gateway (SSDP by
// unicast on 127.0.0.1) and the sinks of the download and ping reports.

#include <cstdint>
#include <string>

#include "devnet/log_servers.h"
#include "devnet/upnp_gateway.h"

struct GatewayAndSinkPorts {
  uint16_t gatewayHttp = 30690;
  uint16_t gatewaySsdp = 1900;
  uint16_t downloadSink = 30691;
  uint16_t pingSink = 30692;
};

class GatewayAndSinks {
 public:
  GatewayAndSinks() : downloads_("download-report-sink"), pings_("ping-report-sink") {}
  ~GatewayAndSinks() { Stop(); }

  // Starts each server (0: a port the system picks); one that cannot have its port is logged and
  // left out. False when none started.
  bool Start(const GatewayAndSinkPorts& ports);
  void Stop();

  // The "YZC" and "YGD" sections of the server directory naming the report sinks.
  std::string ServerFileSections() const;

  UpnpGateway& Gateway() { return gateway_; }
  ReportSink& DownloadSink() { return downloads_; }
  ReportSink& PingSink() { return pings_; }

 private:
  UpnpGateway gateway_;
  ReportSink downloads_;
  ReportSink pings_;
};
