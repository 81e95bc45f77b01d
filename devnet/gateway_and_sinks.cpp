#include "devnet/nat_and_log_servers.h"

#include "devnet/devnet_log.h"

bool NatAndLogServers::Start(const NatAndLogPorts& ports) {
  int started = 0;
  started += checkers_.Start("127.0.0.1", "127.0.0.2", ports.checkers);
  started += gateway_.StartAll(ports.gatewayHttp, ports.gatewaySsdp);
  started += logServer_.Start(ports.logServer);
  started += downloads_.Start(ports.downloadSink);
  started += pings_.Start(ports.pingSink);
  if (gateway_.SsdpPort() != 0) {
    DevnetLog("vorn-devnet", "UPnP gateway http://127.0.0.1:" + std::to_string(gateway_.Port()) + "/" +
                                 UpnpGateway::kDescriptionPath + ", SSDP on 127.0.0.1:" +
                                 std::to_string(gateway_.SsdpPort()));
  }
  if (checkers_.Port(1) != 0) {
    DevnetLog("vorn-devnet", "NAT checkers 127.0.0.1:" + std::to_string(checkers_.Port(1)) + "/" +
                                 std::to_string(checkers_.Port(2)) + " and 127.0.0.2:" +
                                 std::to_string(checkers_.Port(3)) + "/" + std::to_string(checkers_.Port(4)));
  }
  DevnetLog("vorn-devnet", "log server 127.0.0.1:" + std::to_string(logServer_.Port()) +
                               ", report sinks 127.0.0.1:" + std::to_string(downloads_.Port()) + " (downloads) and " +
                               std::to_string(pings_.Port()) + " (ping)");
  return started > 0;
}

void NatAndLogServers::Stop() {
  checkers_.Stop();
  gateway_.StopAll();
  logServer_.Stop();
  downloads_.Stop();
  pings_.Stop();
}

std::string NatAndLogServers::ServerFileSections() const {
  std::string text;
  if (downloads_.Port() != 0) text += "<YZC>127.0.0.1:" + std::to_string(downloads_.Port()) + "</YZC>\n";
  if (pings_.Port() != 0) {
    text += "<YGD>\n<H>127.0.0.1</H>\n<H>127.0.0.2</H>\n<LogSvr>127.0.0.1:" + std::to_string(pings_.Port()) +
            "</LogSvr>\n</YGD>\n";
  }
  return text;
}
