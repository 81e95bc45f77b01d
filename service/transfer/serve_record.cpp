/*
 * Builds the two text records of a served file and appends the serving record to the report.
 * MakeServeRecord's text goes to ServeReport::Append, which expands the line ends and writes under
 * its lock.
 */
#include "service/transfer/serve_record.h"

#include <cstdio>
#include <mutex>

#include "common/gbk_text.h"
#include "common/process_utils.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"

std::string MakeServeRecord(uint32_t uid, time_t when, const NetAddress& peer, const std::string& requestedPath) {
  return "\r\n[" + UIntToPaddedString(uid) + "]\r\n" + GBK("时间 ") + FormatCTimeText(when) + "\r\n" + GBK("来源 ") +
         NetAddress::ToDottedText(peer) + "\r\n" + GBK("下载 ") + requestedPath;
}

void ServeReport::Append(const std::string& reportPath, const std::string& record) {
  std::string bytes;
  // The four line feeds MakeServeRecord writes and the closing one add six bytes, five CR and the
  // last LF. More in the path just make the string grow.
  bytes.reserve(record.size() + 16);
  for (char c : record + "\n") {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  std::lock_guard<std::mutex> guard(lock_);
  // Binary mode writes the bytes as they are, so the CR are not added twice on any platform.
  FILE* file = platform::OpenFile(reportPath, "ab");
  if (file == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::string ServeReportPath() { return platform::JoinPath(GetProgramDir(), "report.txt"); }

std::string MakeUsageLine(uint32_t uid, time_t opened, time_t finished, uint64_t bytesRead, uint32_t sizeLow,
                          const std::string& requestedPath, const std::string& digest, const NetAddress& peer) {
  // The quotes keep a path with blanks in one field. For a file of 5 GiB the low word of the size
  // reads 1073741824.
  return UIntToPaddedString(uid) + " " + std::to_string(opened) + " " + std::to_string(finished) + " " +
         std::to_string(bytesRead) + " " + UIntToString(sizeLow) + " \"" + requestedPath + "\" " + digest + " " +
         NetAddress::ToDottedText(peer) + "\r\n";
}
