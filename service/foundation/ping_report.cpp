/*
 * Turns a directory section into a queued ping report: SendPingReport takes the hosts from the
 * section, measures them through the given function and queues the text for the section's log
 * server.
 */
#include "service/foundation/ping_report.h"

#include <cstdio>

#include "common/log.h"
#include "common/tagged_text.h"
#include "service/foundation/report_sender.h"
#include "service/messages/net_address.h"

using namespace svcxml;

std::vector<std::string> PingReportHosts(const std::string& section) {
  std::vector<std::string> hosts;
  size_t pos = 0;
  for (;;) {
    const std::string host = XmlGetValueAt(section, "H", pos);
    if (host.empty()) break;
    hosts.push_back(host);
    // Steps over the value and its tags: a host of 5 characters takes 3 + 5 + 4 = 12.
    pos += host.size() + 7;
  }
  return hosts;
}

std::string PingReportText(const std::vector<std::string>& hosts, const std::vector<uint32_t>& times) {
  std::string text = "<Log>";
  for (size_t i = 0; i < hosts.size(); ++i) {
    text += XmlMakeElement("H", hosts[i]);
    text += XmlMakeElement("D", std::to_string(i < times.size() ? times[i] : 1000));
  }
  return text + "</Log>\n";
}

int SendPingReport(ReportSender& reports, const std::string& section, const PingFunction& ping) {
  const std::vector<std::string> hosts = PingReportHosts(section);
  const std::string destination = XmlGetValue(section, "LogSvr");
  if (hosts.empty() || destination.empty()) return 1;
  NetAddress address;
  // Checked before the ping, so a report without a destination costs no measuring run.
  if (!ParseNetAddress(address, destination) || address.port == 0) return 1;
  const std::vector<uint32_t> times = ping(hosts);
  if (times.size() != hosts.size()) return 1;  // waiting for the answers failed
  const std::string text = PingReportText(hosts, times);
  reports.Queue(address, text.c_str(), text.size() + 1);
  LogFormat("Send Ping Log to Svr %s :\n %s\n", NetAddress::ToText(address).c_str(), text.c_str());
  return 0;
}
