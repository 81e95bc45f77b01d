#pragma once
// Every source of every download task: one peer source (MTansferClient) per peer user, shared by
// all tasks that want a file from that peer, one HTTP or FTP source per server, and one block
// writer per local path, shared by all sources of that task. The download manager adds sources
// and drives them through the peers' queues; sources report back through this manager, which
// passes the reports on to the download manager (DownloadEvents). A clean-up thread stops and
// deletes sources that have closed.
//
// A source that is closing is never given a request: a task that wants its peer gets a new
// source. Sources are shared, so a source taken from a map stays alive while it is called.
//
// Locks: the client lock guards the source maps, the writer lock the writer map; neither is held
// while a source, the download manager or the peer node is called, and the download manager's
// locks come before both (it calls FillTaskState under its task lock).

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "service/transfer/block_writer.h"
#include "service/transfer/download_links.h"
#include "service/transfer/download_report_book.h"
#include "service/transfer/download_state_record.h"
#include "service/transfer/m_tansfer_client.h"
#include "service/transfer/preview_player.h"
#include "service/transfer/url_source.h"

// What the transfer manager tells the download manager. Each report names the task it is for by
// local path and task id; reports for a task that is gone are dropped.
class DownloadEvents {
 public:
  virtual ~DownloadEvents() = default;
  // The task's writer closed: complete (state 5) or failed (6) with the reason.
  virtual void TaskOver(const std::string& localPath, uint64_t taskId, uint32_t state, const std::string& reason) = 0;
  virtual void OnSourceFailed(const std::string& localPath, uint64_t taskId, const std::string& sourceKey,
                              const std::string& reason, const std::string& url) = 0;
  virtual void OnSourceReady(const std::string& localPath, uint64_t taskId, const std::string& sourceKey) = 0;
  // The peer's source waits in its queue again for these requests.
  virtual void Requeue(uint32_t uid, const std::vector<TransferRequest>& requests) = 0;
};

struct TransferManagerLinks {
  DownloadPeers& peers;
  DownloadConfig& config;
  UrlSourceFactory& urls;
  PointsCharge& points;
  platform::Clock& clock;
  platform::ProgramLauncher launch;
};

class TransferManager final : private PeerSourceOwner {
 public:
  static constexpr int64_t kCleanupMs = 2000;

  TransferManager(DownloadEvents& events, DownloadReportBook& reports, TransferManagerLinks links);
  ~TransferManager() override;
  TransferManager(const TransferManager&) = delete;
  TransferManager& operator=(const TransferManager&) = delete;

  // Starts the clean-up thread.
  void Start();
  // Ends every source and gives back every writer (their marks reach the disk, so the downloads
  // resume at the next start); nothing is reported from here on.
  void Stop();

  // The peer source's state before the request was added, or -1 when the node knows no address
  // of the peer.
  int AddPeerSource(uint32_t uid, const TransferRequest& request);
  // The server's source's state before, or -1 when such sources cannot be served.
  int AddUrlSource(UrlKind kind, const std::string& host, uint16_t port, const TransferRequest& request);
  void StartUrlSource(UrlKind kind, const std::string& host);
  // The peer gave place 0: the source's Connect, -1 when there is no source.
  int ConnectPeer(uint32_t uid);
  // The peer refused its queue: the source fails every request with the reason and closes.
  void DisconnectPeer(uint32_t uid, const std::string& reason);
  // Every source drops the task of the local path.
  void StopTask(const std::string& localPath);
  // Fills the transfer figures of a task's record from its writer; without a writer no source is
  // downloading and the result is the record's changed flag.
  bool FillTaskState(const std::string& localPath, DownloadStateRecord& record);
  bool HasWriter(const std::string& localPath);

  // One pass of the clean-up thread: closed sources are deleted, sources whose close was requested
  // stop their links, links given up by a requeue are stopped.
  void CleanupPass();
  // The peer's current source (tests and diagnostics); null when there is none.
  std::shared_ptr<MTansferClient> PeerSource(uint32_t uid);
  size_t SourceCount();

 private:
  // PeerSourceOwner
  std::shared_ptr<BlockWriter> OpenWriter(const TransferRequest& request, uint32_t sizeLow, uint32_t sizeHigh) override;
  void ReleaseWriter(const TransferRequest& request, bool report) override;
  void ReportSourceError(const TransferRequest& request, const std::string& sourceKey, const std::string& reason,
                         const std::string& url) override;
  void SourceReady(const TransferRequest& request, const std::string& sourceKey) override;
  void AddReportSource(const std::string& localPath, const DownloadSource& source) override;
  void Requeue(MTansferClient& source) override;

  void CleanupThread();
  static std::string UrlKey(UrlKind kind, const std::string& host);

  DownloadEvents& events_;
  DownloadReportBook& reports_;
  TransferManagerLinks links_;
  PreviewPlayer preview_;
  std::atomic<bool> stopping_{false};

  std::mutex clientLock_;  // guards the three containers below
  std::map<uint32_t, std::shared_ptr<MTansferClient>> peers_;
  std::vector<std::shared_ptr<MTansferClient>> closing_;  // replaced while closing
  std::map<std::string, std::shared_ptr<UrlSource>> urls_;

  std::mutex writerLock_;
  std::map<std::string, std::shared_ptr<BlockWriter>> writers_;

  std::atomic<bool> running_{false};
  std::thread cleanup_;
};
