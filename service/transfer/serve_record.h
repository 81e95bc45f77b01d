#pragma once
// The two records an upload session keeps of what it served: the serving record appended to
// "report.txt" for every file opened, and the usage line of every finished file that goes to
// the log server's downloads log.

#include <cstdint>
#include <ctime>
#include <mutex>
#include <string>

#include "service/messages/net_address.h"

// CR LF, "[" + the user id padded to six digits + "]", then the lines "时间 " + the local time in
// ctime form, "来源 " + the peer's "a.b.c.d:port" and "下载 " + the requested path, joined by
// CR LF (GBK).
std::string MakeServeRecord(uint32_t uid, time_t when, const NetAddress& peer, const std::string& requestedPath);

// The serving records of one file server's sessions. The sessions append from their own threads;
// one lock of the file server's serialises their appends.
class ServeReport {
 public:
  // Appends the record and a line feed to the file as a text-mode write does: every line feed
  // goes out as CR LF (so the record's own CR LF become CR CR LF). A file that cannot be opened
  // drops the record silently.
  void Append(const std::string& reportPath, const std::string& record);

 private:
  std::mutex lock_;
};

// "report.txt" in the program folder.
std::string ServeReportPath();

// The padded user id, the time the file was opened, the time it finished, the bytes read, the
// low word of the file's size, the requested path in double quotes, the file's quick digest and
// the peer's "a.b.c.d:port", separated by blanks and ended by CR LF.
std::string MakeUsageLine(uint32_t uid, time_t opened, time_t finished, uint64_t bytesRead, uint32_t sizeLow,
                          const std::string& requestedPath, const std::string& digest, const NetAddress& peer);
