/*
 * Looks up the "YZC" destination afresh for each report it sends.
 */
#include "service/foundation/directory_report_outlet.h"

#include "service/foundation/server_directory.h"

void DirectoryReportOutlet::Send(DownloadReport& report, uint64_t fileSize) {
  SendDownloadReport(sender_, report, fileSize, directory_.GetValue("YZC"));
}
