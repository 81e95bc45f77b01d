/*
 * Collects a download's finished sources, writes them with the file's data as tagged text of
 * bounded size, and queues that text for the log server. The lock covers only the source list; the
 * other fields are read without it.
 */
#include "service/foundation/download_report.h"

#include <cstdio>

#include "common/log.h"
#include "common/log_quote.h"
#include "service/foundation/report_sender.h"
#include "service/messages/net_address.h"

int DownloadReport::AddSource(const DownloadSource& source) {
  std::lock_guard<std::mutex> guard(lock_);
  sources_.push_back(source);
  return 0;
}

// Returns a copy, so the report is written without holding the lock.
std::vector<DownloadSource> DownloadReport::Sources() const {
  std::lock_guard<std::mutex> guard(lock_);
  return sources_;
}

// The unsigned subtraction stays right when the millisecond clock wraps once: start 4294967290 and
// end 10 give 16.
std::string WriteReportSource(const DownloadSource& source) {
  return "<LI>\n\t<U>" + source.user + "</U>\n\t<RIP>" + source.remoteIp + "</RIP>\n\t<T>" +
         std::to_string(source.endMs - source.startMs) + "</T>\n\t<B>" + std::to_string(source.bytes) + "</B>\n</LI>\n";
}

std::string WriteDownloadReport(const DownloadReport& report, size_t capacity) {
  std::string text = "<Log>\n\t<FN>" + report.fileName + "</FN>\n";
  text += "\t<MD5>" + report.md5 + "</MD5>\n";
  text += "\t<SN>" + std::to_string(report.sourceCount) + "</SN>\n";
  text += "\t<FSZL>" + std::to_string(report.sizeLow) + "</FSZL>\n";
  text += "\t<FSZH>" + std::to_string(report.sizeHigh) + "</FSZH>\n";
  text += "\t<DT>" + report.date + "</DT>\n";
  text += "\t<MID>" + std::to_string(report.myId) + "</MID>\n";
  text += "\t<MIP>" + report.myIp + "</MIP>\n<DL>\n";
  static const std::string kTail = "</DL>\n</Log>\n";
  if (text.size() + kTail.size() > capacity) return std::string();
  for (const DownloadSource& source : report.Sources()) {
    const std::string block = WriteReportSource(source);
    // Room for the tail is kept back, so a shortened report still closes its elements. The first
    // block that does not fit ends the list, even if a later one would.
    if (text.size() + block.size() + kTail.size() > capacity) break;
    text += block;
  }
  return text + kTail;
}

bool SendDownloadReport(ReportSender& reports, DownloadReport& report, uint64_t fileSize,
                        const std::string& destination) {
  if (destination.empty()) return false;
  // The size words must be set before the text is written from them: 5368709120 bytes give low
  // 1073741824 and high 1.
  report.sizeLow = static_cast<uint32_t>(fileSize);
  report.sizeHigh = static_cast<uint32_t>(fileSize >> 32);
  const std::string text = WriteDownloadReport(report);
  LogFormat("%s\n", QuoteForLog(text).c_str());
  NetAddress address;
  if (!ParseNetAddress(address, destination) || address.port == 0) {
    LogFormat("download report not sent: no address in %s\n", destination.c_str());
    return false;
  }
  reports.Queue(address, text.data(), text.size());
  LogFormat("Send Log to Server %s \n%s\n", NetAddress::ToText(address).c_str(), QuoteForLog(text).c_str());
  return true;
}
