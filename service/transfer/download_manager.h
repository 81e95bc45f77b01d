#pragma once
// The download tasks of the service. A task is keyed by its local path and carries the source URLs
// the user interface (or a server push) gave: "vorn://" peers, "http://" and "ftp://" servers. The
// manager sorts a new task's sources, looks the peers up, asks each peer for a place in its upload
// queue, hands every source to the transfer manager, follows the peers' queue answers, keeps the
// state records the user interface polls, and ends a task with one TASKOVER notice when its file
// is complete or when every source of it has failed (a task stopped by the user ends silently).
// It also keeps each task's download report until the task's block writer sends it. A task that
// comes without a digest (32 zeros, as listings give, count as none) asks its peers for the
// file's (ReqFileMd5), so that blocks a resumed download takes over from disk are checked against
// what the source vouches for. The node
// reaches it as NodeDownloads (pushed downloads, queue answers, digest answers).
//
// Threads: one set-up thread takes new tasks one after the other; the manager thread runs once a
// second (silent queues, the state snapshot); the transfer manager's threads report back through
// DownloadEvents. No lock is held while the peer node or the seed server is asked anything.
//
// Locks, in order: end lock (one task end at a time), snapshot lock, task lock, then the transfer
// manager's locks. The queue-wait lock and the digest lock are taken alone. The report book has
// its own lock.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/critical_section.h"
#include "service/transfer/download_links.h"
#include "service/transfer/download_report_book.h"
#include "service/transfer/download_task.h"
#include "service/node/node_links.h"
#include "service/transfer/transfer_controls.h"
#include "service/transfer/transfer_manager.h"

class DownloadManager final : public NodeDownloads, public DownloadControl, private DownloadEvents {
 public:
  static constexpr int64_t kPassMs = 1000;
  // A peer that neither connects nor reports a queue place for this long counts as a queue error.
  static constexpr int64_t kQueueSilenceSeconds = 11;
  // Peers looked up in one request to the heartbeat server.
  static constexpr size_t kLookupBatch = 50;
  // The SIDs of the digest questions count from here, clear of the desktop program's.
  static constexpr uint32_t kDigestSidBase = 1500000000;
  static constexpr uint32_t kDigestSidSpan = 600000000;

  explicit DownloadManager(DownloadLinks links);
  ~DownloadManager() override;
  DownloadManager(const DownloadManager&) = delete;
  DownloadManager& operator=(const DownloadManager&) = delete;

  // Starts the set-up thread, the manager thread and the transfer manager's clean-up thread.
  void Start();
  // Stops every thread and source; partial downloads stay on disk for the next start. No notice is
  // sent from here on.
  void Stop();

  // Records the task and hands it to the set-up thread; never waits. Always 1.
  int AddTask(const std::vector<std::string>& urls, const std::string& localPath, const std::string& seedName,
              const std::string& md5, bool preview);
  // Drops the task without a notice; false when there is no such task. Its ".map" and ".blk"
  // files stay (the user interface deletes them when the user deletes the task).
  bool StopTask(const std::string& localPath, bool deleteFiles) override;

  // NodeDownloads and DownloadControl: a download the heartbeat server pushed or the desktop
  // program asked for, and (NodeDownloads) an uploader's queue answer
  // (position 0 admitted with the code the uploader expects, above 0 waiting, below 0 refused).
  void AddTask(const PushedDownload& download) override;
  void OnAckQueue(uint32_t uid, int32_t position, int32_t length, uint32_t validCode) override;
  // NodeDownloads: the answer to a task's digest question goes to the task's writer.
  bool OnFileDigest(uint32_t peer, const std::string& sid, const std::string& path, const std::string& digest) override;

  // The records of the tasks that changed in the last second, and of every task still waiting for
  // its first block writer.
  std::vector<DownloadStateRecord> StateSnapshot();
  // Runs read over that snapshot, holding it meanwhile.
  void ReadSnapshot(const std::function<void(const std::vector<DownloadStateRecord>&)>& read) override;
  // One pass of the manager thread.
  void ManagerPass();
  // True when no task waits for or is in its set-up.
  bool SetupsIdle();
  // The task's record as it is now; false when there is no such task.
  bool TaskRecord(const std::string& localPath, DownloadStateRecord& record);

  TransferManager& Transfers() { return transfers_; }
  DownloadReportBook& Reports() { return reports_; }

 private:
  struct TaskSetup {
    std::vector<std::string> urls;
    std::string localPath;
    std::string seedName;
    std::string md5;
    bool preview = false;
  };

  // DownloadEvents
  void TaskOver(const std::string& localPath, uint64_t taskId, TaskState state, const std::string& reason) override;
  void OnSourceFailed(const std::string& localPath, uint64_t taskId, const std::string& sourceKey,
                      const std::string& reason, const std::string& url) override;
  void OnSourceReady(const std::string& localPath, uint64_t taskId, const std::string& sourceKey) override;
  void Requeue(uint32_t uid, const std::vector<TaskRef>& tasks) override;

  void SetupThread();
  void ManagerThread();
  void RunSetup(const TaskSetup& setup);
  // Adds the task's peer sources; reqQueue gets the peers to ask for a queue place, added the
  // peers with their remote paths.
  void AddPeerSources(const TaskSetup& setup, uint64_t id, std::vector<uint32_t>& reqQueue,
                      std::vector<std::pair<uint32_t, std::string>>& added);
  // Asks each peer for the digest of its file of the task.
  void AskDigests(const std::string& localPath, uint64_t id,
                  const std::vector<std::pair<uint32_t, std::string>>& peers);
  void ForgetDigestAsks(const std::string& localPath);
  void AddUrlSources(const TaskSetup& setup, uint64_t id, UrlKind kind, const std::vector<std::string>& urls);
  // Asks the heartbeat server for the peers' records, kLookupBatch at a time.
  void LookUpPeers(const std::vector<uint32_t>& uids);
  void SendReqQueue(uint32_t uid);
  // Sets a source's status in the task (when it is still the task of that id); true when the task
  // has no usable source left.
  bool SetSourceStatus(const std::string& localPath, uint64_t taskId, const std::string& key, SourceStatus status);
  // The live task of the path and id (id 0: any); null otherwise. Task lock held.
  DownloadTask* FindTask(const std::string& localPath, uint64_t taskId);
  void BuildStateList();

  DownloadLinks links_;
  DownloadReportBook reports_;
  TransferManager transfers_;
  std::atomic<bool> stopping_{false};
  std::atomic<uint64_t> nextTaskId_{0};

  CriticalSection endLock_;
  CriticalSection snapshotLock_;
  std::vector<DownloadStateRecord> snapshot_;
  CriticalSection taskLock_;
  std::map<std::string, DownloadTask> tasks_;
  std::mutex queueWaitLock_;
  std::map<uint32_t, time_t> queueWait_;  // peer -> last queue request or position report

  // A digest question to a peer, by its SID.
  struct DigestAsk {
    uint32_t peer = 0;
    std::string remotePath;
    std::string localPath;
    uint64_t taskId = 0;
  };
  std::mutex digestLock_;  // guards digestAsks_
  std::map<uint32_t, DigestAsk> digestAsks_;
  std::atomic<uint32_t> digestAsksMade_{0};

  std::mutex setupLock_;  // guards the two fields below
  std::deque<TaskSetup> setups_;
  bool settingUp_ = false;
  std::condition_variable setupWake_;

  std::atomic<bool> running_{false};
  std::thread setupThread_;
  std::thread managerThread_;
};
