#pragma once
// One source's side of the transfer manager. Every source of a task (a peer, an HTTP or an FTP
// server) is handed its own link as its host: the link names the source by its key when it passes
// the source's reports on to the transfer manager, and it knows which task each request of the
// source serves, so a report about a request the source no longer serves for any task (its task
// ended or was stopped) is dropped. Writers always go back, whatever the task.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "service/transfer/m_tansfer_client.h"

class TransferManager;

class SourceLink final : public PeerSourceHost {
 public:
  SourceLink(TransferManager& manager, std::string key) : manager_(manager), key_(std::move(key)) {}

  const std::string& Key() const { return key_; }
  // The source serves the file of localPath for the task (its id and expected digest).
  void Track(const std::string& localPath, uint64_t taskId, const std::string& md5);
  // The source no longer serves that task: its reports about the path are dropped from now on.
  void Untrack(const std::string& localPath);
  // The task the source serves the path for; 0 when none.
  uint64_t TaskOf(const std::string& localPath);

  // DownloadSourceHost
  BlockWriter* OpenWriter(const std::string& localPath, uint32_t sizeLow, uint32_t sizeHigh,
                          std::string& failure) override;
  void ReleaseWriter(const std::string& localPath) override;
  void TaskDone(const std::string& localPath) override;
  void SourceAnswered(const std::string& localPath) override;
  void SourceFailed(const std::string& localPath, const std::string& reason, const std::string& url) override;
  // PeerSourceHost
  void Requeue(MTansferClient& source) override;
  void AddReportSource(const std::string& localPath, const DownloadSource& source) override;

 private:
  struct Ticket {
    uint64_t taskId = 0;
    std::string md5;
  };
  std::optional<Ticket> Find(const std::string& localPath);

  TransferManager& manager_;
  const std::string key_;
  std::mutex lock_;
  std::map<std::string, Ticket> tickets_;  // local path -> the task served
};
