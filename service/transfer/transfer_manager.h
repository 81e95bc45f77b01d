#pragma once
// Every source of every download task: one peer source (MTansferClient) per peer user, shared by
// all tasks that want a file from that peer, one HTTP source (CHTTPDOwnloader) or FTP source
// (FtpClient) per server, and one block writer per local path, shared by all sources of that
// task. The download manager adds sources and drives the peers through their queues; each source
// reports through a SourceLink of its own, which this manager passes on to the download manager
// (DownloadEvents). A clean-up thread stops and deletes sources that have closed or gone idle,
// and fails peer sources whose link did not come up in time.
//
// A source that is closing is never given a request: a task that wants its peer gets a new
// source. Sources are shared, so a source taken from a map stays alive while it is called. Only
// the close of a task's writer ends its task as complete: the data is the target file from then
// on. A source that finds every block in (TaskDone) makes the others give the writer back.
//
// Locks: the client lock guards the source maps, the writer lock the writer map; neither is held
// while the download manager or the peer node is called, and the download manager's locks come
// before both (it calls FillTaskState under its task lock). A source's own locks come after the
// client lock (requests are added under it).

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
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
#include "service/transfer/source_link.h"
#include "service/transfer/url_source.h"

// A task as the transfer side names it: its local path and the id the download manager gave it.
struct TaskRef {
  std::string localPath;
  uint64_t taskId = 0;
};

// What the transfer manager tells the download manager. Each report names the task it is for;
// reports for a task that is gone are dropped. A task id of 0 stands for whatever task has the
// path now.
class DownloadEvents {
 public:
  virtual ~DownloadEvents() = default;
  // The task's writer closed: complete (state 5) or failed (6) with the reason.
  virtual void TaskOver(const std::string& localPath, uint64_t taskId, TaskState state, const std::string& reason) = 0;
  virtual void OnSourceFailed(const std::string& localPath, uint64_t taskId, const std::string& sourceKey,
                              const std::string& reason, const std::string& url) = 0;
  // The source reached its server and learned the file's size.
  virtual void OnSourceReady(const std::string& localPath, uint64_t taskId, const std::string& sourceKey) = 0;
  // The peer's source waits in its queue again for these tasks.
  virtual void Requeue(uint32_t uid, const std::vector<TaskRef>& tasks) = 0;
};

struct TransferManagerLinks {
  DownloadPeers& peers;
  RouteNode& routes;
  NodeConfig& config;
  PointsCharge& points;
  platform::Clock& clock;
  platform::ProgramLauncher launch;
  // How the block writers write their data files.
  DataWriteCall dataWrite = SystemDataWrite;
};

enum class UrlKind { kHttp, kFtp };

class TransferManager final {
 public:
  static constexpr int64_t kCleanupMs = 2000;

  TransferManager(DownloadEvents& events, DownloadReportBook& reports, TransferManagerLinks links);
  ~TransferManager();
  TransferManager(const TransferManager&) = delete;
  TransferManager& operator=(const TransferManager&) = delete;

  // Starts the clean-up thread.
  void Start();
  // Ends every source and gives back every writer (their marks reach the disk, so the downloads
  // resume at the next start); nothing is reported from here on.
  void Stop();

  // Adds the task's request to the peer's source. The source's state before, or -1 when the node
  // knows no address of the peer.
  int AddPeerSource(uint32_t uid, const TransferRequest& request, const TaskRef& task, const std::string& md5);
  // Adds the task's request to the server's source and starts the source when it is idle. The
  // source's state before (UrlSource's state words), or -1 once the manager stops.
  int AddUrlSource(UrlKind kind, const std::string& host, uint16_t port, const UrlSourceRequest& request,
                   const TaskRef& task, const std::string& md5);
  // The peer gave place 0 with its admission code: the source's Connect, -1 when there is none.
  int ConnectPeer(uint32_t uid, uint32_t validCode);
  // The peer refused its queue: the source fails every request with the reason and closes.
  void DisconnectPeer(uint32_t uid, const std::string& reason);
  // Every source drops the task of the local path, silently.
  void StopTask(const std::string& localPath);
  // Fills the transfer figures of a task's record from its writer; without a writer no source is
  // downloading and the result is the record's changed flag.
  bool FillTaskState(const std::string& localPath, DownloadStateRecord& record);
  bool HasWriter(const std::string& localPath);
  // A peer was asked for the digest of the task's file (the task gave none): the task's writer
  // awaits it. SetDigest hands it over when it comes. Both hold until the task's StopTask.
  void AwaitDigest(const std::string& localPath);
  void SetDigest(const std::string& localPath, const std::string& digest);

  // One pass of the clean-up thread: closed peer sources are deleted, sources whose close was
  // requested stop their links, sources linking for too long fail (MTansferClient::ExpireConnect),
  // links given up by a requeue are stopped, idle servers go.
  void CleanupPass();
  // The peer's current source (tests and diagnostics); null when there is none.
  std::shared_ptr<MTansferClient> PeerSource(uint32_t uid);
  size_t SourceCount();

 private:
  friend class SourceLink;

  // The node keeps the peer of a source known for as long as the source lives.
  class PeerHold {
   public:
    PeerHold(DownloadPeers& peers, uint32_t uid) : peers_(peers), uid_(uid) { peers_.HoldPeer(uid_); }
    ~PeerHold() { peers_.ReleasePeer(uid_); }
    PeerHold(const PeerHold&) = delete;
    PeerHold& operator=(const PeerHold&) = delete;

   private:
    DownloadPeers& peers_;
    const uint32_t uid_;
  };
  // A peer source with the link it reports through (the link outlives the client, the hold both).
  struct PeerSlot {
    PeerSlot(TransferManager& manager, uint32_t uid, const PeerContact& contact, const TransferManagerLinks& links,
             PreviewPlayer& preview);
    PeerHold hold;
    SourceLink link;
    MTansferClient client;
  };
  // An HTTP or FTP source with its link (the source, and its thread, end first).
  struct ServerSlot {
    ServerSlot(TransferManager& manager, const std::string& key, UrlKind kind, const std::string& host, uint16_t port);
    SourceLink link;
    std::unique_ptr<UrlSource> source;
  };

  // What the sources' links pass on.
  // Without a writer, failure holds why (the task's reason).
  BlockWriter* OpenWriter(const std::string& localPath, uint32_t sizeLow, uint32_t sizeHigh, const std::string& md5,
                          std::string& failure);
  void ReleaseWriter(const std::string& localPath);
  void TaskDone(const std::string& localPath, uint64_t taskId);
  void SourceAnswered(const std::string& localPath, uint64_t taskId, const std::string& key);
  void SourceFailed(const std::string& localPath, uint64_t taskId, const std::string& key, const std::string& reason,
                    const std::string& url);
  void Requeue(MTansferClient& source, SourceLink& link);
  void AddReportSource(const std::string& localPath, const DownloadSource& source);

  void CleanupThread();
  std::shared_ptr<PeerSlot> FindPeer(uint32_t uid);
  // A new task's source is given the path: its writer may open again.
  void Reopen(const std::string& localPath);

  DownloadEvents& events_;
  DownloadReportBook& reports_;
  TransferManagerLinks links_;
  PreviewPlayer preview_;
  PortDraw ports_;  // the route ports of every peer source
  std::atomic<bool> stopping_{false};

  std::mutex clientLock_;  // guards the three containers below
  std::map<uint32_t, std::shared_ptr<PeerSlot>> peers_;
  std::vector<std::shared_ptr<PeerSlot>> closing_;  // replaced while closing
  std::map<std::string, std::shared_ptr<ServerSlot>> servers_;

  std::mutex writerLock_;  // guards the two maps and the set below
  std::map<std::string, std::shared_ptr<BlockWriter>> writers_;
  // What the writer of a local path is told of the file's digest (an empty digest: awaited).
  std::map<std::string, std::string> digests_;
  // Local paths whose writer closed and ended its task (complete or failed), until a source is
  // given the path for a new task. A source that learns the file's size only after that close
  // (before the task's StopTask reached it) opens no new writer: that writer would put the
  // resume files of an unfinished download beside the finished file.
  std::set<std::string> ended_;

  std::atomic<bool> running_{false};
  std::thread cleanup_;
};
