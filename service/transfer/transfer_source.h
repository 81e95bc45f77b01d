#pragma once
// What every source of a download (a peer, an HTTP or an FTP server) deals in: the requests it is
// given, one per task, and the owner it reports to. A source takes the task's block writer from its
// owner once it knows the file's size, asks the writer for runs of missing blocks, writes the
// blocks it receives and gives the writer back; the task ends when the last source gives back a
// complete writer, or when every source of the task has reported a failure. Every request a source
// takes ends in exactly one of: its file given back, a reported failure, or the task's cancel.

#include <cstdint>
#include <memory>
#include <string>

#include "service/foundation/download_report.h"

class BlockWriter;

// One file a source is to deliver.
struct TransferRequest {
  std::string remotePath;  // the path of the source URL ("/..." for a peer)
  std::string localPath;   // the task's key
  std::string md5;         // the task's quick digest text (may be empty)
  bool preview = false;
  uint64_t taskId = 0;     // the task that asked; reports for an older task of the path are dropped
};

// The transfer manager as a source reaches it. Calls are made with none of the source's locks held.
class TransferSourceOwner {
 public:
  virtual ~TransferSourceOwner() = default;
  // The task's writer for a file of that size, with this source counted as one more user; null
  // when it cannot be opened (the source then fails with "打开文件错误").
  virtual std::shared_ptr<BlockWriter> OpenWriter(const TransferRequest& request, uint32_t sizeLow,
                                                  uint32_t sizeHigh) = 0;
  // Gives the writer back. When this was its last user the files close, and with report set the
  // task ends: complete when the data became the target, failed with the writer's reason.
  virtual void ReleaseWriter(const TransferRequest& request, bool report) = 0;
  // The source failed for this request's task. sourceKey names the source (SourceKey* below); url
  // is the source URL the seed server knows, or empty.
  virtual void ReportSourceError(const TransferRequest& request, const std::string& sourceKey,
                                 const std::string& reason, const std::string& url) = 0;
  // The source reached its server and took the request's file (an FTP source answered SIZE): it
  // no longer counts as queueing for the task.
  virtual void SourceReady(const TransferRequest& request, const std::string& sourceKey) = 0;
  // A finished file's record for the task's download report.
  virtual void AddReportSource(const std::string& localPath, const DownloadSource& source) = 0;
};

// The names of sources in a task's source list.
std::string PeerSourceKey(uint32_t uid);
std::string HttpSourceKey(const std::string& host);
std::string FtpSourceKey(const std::string& host);

// A host-order IPv4 address as dotted text.
std::string DottedIp(uint32_t hostIp);
