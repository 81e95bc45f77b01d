#pragma once
// The ping report: how fast this node reaches the hosts of the server directory's "YGD"
// section, sent to that section's "LogSvr".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ReportSender;

using PingFunction = std::function<std::vector<uint32_t>(const std::vector<std::string>& hosts)>;

// The hosts of a "YGD" section, in order, up to the first empty one.
std::vector<std::string> PingReportHosts(const std::string& section);
// "<Log>", one "<H>"/"<D>" pair per host, "</Log>" and a line feed.
std::string PingReportText(const std::vector<std::string>& hosts, const std::vector<uint32_t>& times);
// Pings the section's hosts and queues the report with its zero byte: 0 when queued, 1 when there
// was nothing to do (no hosts, no "LogSvr", or a "LogSvr" that is no address). The service pings
// the hosts of the server directory's "YGD" section with PingHosts.
int SendPingReport(ReportSender& reports, const std::string& section, const PingFunction& ping);
