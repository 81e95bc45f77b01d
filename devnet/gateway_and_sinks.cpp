/*
 * Runs the UPnP gateway and the two report sinks as one group and words the server directory
 * sections that name the sinks.
 */
#include "devnet/gateway_and_sinks.h"

#include "devnet/devnet_log.h"

bool GatewayAndSinks::Start(const GatewayAndSinkPorts& ports) {
  // Adding up the results, unlike joining them with ||, tries every server even after one has
  // started.
  int started = 0;
  started += gateway_.StartAll(ports.gatewayHttp, ports.gatewaySsdp);
  started += downloads_.Start(ports.downloadSink);
  started += pings_.Start(ports.pingSink);
  if (gateway_.SsdpPort() != 0) {
    DevnetLog("vorn-devnet", "UPnP gateway http://127.0.0.1:" + std::to_string(gateway_.Port()) + "/" +
                                 UpnpGateway::kDescriptionPath +
                                 ", SSDP on 127.0.0.1:" + std::to_string(gateway_.SsdpPort()));
  }
  DevnetLog("vorn-devnet", "report sinks 127.0.0.1:" + std::to_string(downloads_.Port()) + " (downloads) and " +
                               std::to_string(pings_.Port()) + " (ping)");
  return started > 0;
}

void GatewayAndSinks::Stop() {
  gateway_.StopAll();
  downloads_.Stop();
  pings_.Stop();
}

std::string GatewayAndSinks::ServerFileSections() const {
  std::string text;
  if (downloads_.Port() != 0) text += "<YZC>127.0.0.1:" + std::to_string(downloads_.Port()) + "</YZC>\n";
  if (pings_.Port() != 0) {
    text += "<YGD>\n<H>127.0.0.1</H>\n<H>127.0.0.2</H>\n<LogSvr>127.0.0.1:" + std::to_string(pings_.Port()) +
            "</LogSvr>\n</YGD>\n";
  }
  return text;
}
