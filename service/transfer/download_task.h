#pragma once
// One download task as the download manager keeps it: the state record the user interface polls,
// and where each of its sources stands. A source is named by its key (below); a task fails when
// every source it has has failed, each source counting once however often it fails.
//
// Some reasons a source gives a file up for last (IsLastingFailure): the server has no such
// file, answers a request for a run of bytes with the whole file or other bytes, or the file
// changed on the server while it was fetched. Asked again it answers the same, so the desktop
// program does not start a task that ended for such a reason again by itself. A task ends with a
// lasting reason only when every source of it failed for one.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "service/transfer/download_state_record.h"

constexpr uint32_t kNoQueuePosition = 255;

enum class SourceStatus {
  kQueueing,    // waiting for a place in the peer's queue, or an FTP source being started
  kConnecting,  // the peer gave a place; the link is being made
  kWaiting,     // the source serves other tasks first, or fetches this one
  kFailed,
};

struct DownloadTask {
  // A fresh task: state 2, no queue position, the texts cut to what the record holds.
  DownloadTask(uint64_t id, const std::string& localPath, const std::string& md5, const std::string& seedName);

  bool Ended() const;
  // Sets a source's status (a failed source stays failed) and recounts; true when anything changed.
  bool SetSource(const std::string& key, SourceStatus status);
  // Marks the source failed for reason (GBK; empty: none given); true when it was not failed yet.
  bool FailSource(const std::string& key, const std::string& reason);
  // The reason the task ends with once every source failed: the last one given (fallback when
  // none was), but a lasting one only when every failed source gave a lasting one; otherwise the
  // last passing reason given ("无法连接！" when none was).
  std::string EndReason(const std::string& fallback) const;
  // The source's status; kFailed for a source the task does not have.
  SourceStatus Source(const std::string& key) const;
  // Every source failed (also true for a task without sources), once every source was added: a
  // source that fails while the task still adds others ends nothing yet.
  bool AllFailed() const;

  uint64_t id = 0;
  std::string localPath;  // the whole key; the record's copy is cut to 259 bytes
  std::string md5;
  std::string seedName;
  DownloadStateRecord record;
  std::map<std::string, SourceStatus> sources;
  bool setUp = false;  // every source was added
  // The reason of the last source that failed with one; the task ends with it when its last
  // source fails while it is still being set up.
  std::string lastFailure;
  // The last reason given that is not a lasting one, and the sources that failed for a lasting one.
  std::string passingFailure;
  uint32_t lastingFailures = 0;

 private:
  void Recount();
};

// A server that answers a request for a run of bytes with the whole file, or with other bytes
// than those asked: "服务器不支持续传".
const std::string& RangeRefusedText();
// The file on the server is not the one the task began with (another size or validator):
// "文件已改变".
const std::string& FileChangedText();
// A server that brings less than the floor of a download's rate: "下载超时". It does not last:
// the task is started again after its wait.
const std::string& TimedOutText();
// The reasons that last: "没有这个文件", RangeRefusedText and FileChangedText.
bool IsLastingFailure(const std::string& reason);

// The names of sources in a task's source list: a peer by its user id, a server by its kind, host
// and port (two servers on one host are two sources).
std::string PeerSourceKey(uint32_t uid);
std::string HttpSourceKey(const std::string& host, uint16_t port);
std::string FtpSourceKey(const std::string& host, uint16_t port);

// A task's URLs sorted by scheme, in their order; others are dropped.
struct SortedUrls {
  std::vector<std::string> peers;
  std::vector<std::string> http;
  std::vector<std::string> ftp;
};
SortedUrls SortUrls(const std::vector<std::string>& urls);

// The queue request a downloader sends a peer: its level from its card.
std::string ReqQueueText(uint16_t level);
// The question for the digest of a peer's file at its remote path; the peer's AckFileMd5 carries
// the SID back.
std::string ReqFileMd5Text(uint32_t sid, const std::string& remotePath);
// The notice that ends a task: state 5 is "1", anything else "0".
std::string TaskOverText(const std::string& localPath, TaskState state, const std::string& reason);
// The peer URL of a finished file under the share root: "vorn://" + the zero-padded user id + the
// path below the root with "/" separators. Empty when the root is empty or the file is not below
// it (the root is a folder, with or without its trailing separator).
std::string SeedUrlFor(const std::string& pubRoot, const std::string& localPath, uint32_t uid);
