#pragma once
// The source of every task that wants a file from one peer user: it keeps the tasks' requests in
// order, waits in the peer's upload queue, links to the peer's file server when the queue gives it
// place 0 with an admission code, and fetches the files one after the other over that link:
// CLIENT_INFO (the admission code as its check word), then per file REQUEST_FILE, FILE_SIZE, runs
// of REQUEST_BLOCKS and BLOCKs, STOP; CLOSE when none is left.
//
// States: 0 idle, 1 waiting in the peer's queue, 2 connecting, 3 connected, 7 close requested,
// 8 closing, 9 closed (the transfer manager's clean-up thread stops the links and deletes it). A
// source that closes takes no request any more (AddRequest refuses), and every request it drops
// on a failure is reported, so that no task waits on it.
//
// Locks: the connect lock serialises Connect; the write lock is held while a block is written and
// while the file's writer is let go, so a writer given back is never written again; the source
// lock guards every other field and is never held while the host or the peer node is called, nor
// while a block is written or a link stopped. Order: connect lock, write lock, source lock.
// Replies to REQUEST_FILE are matched to the request they answer, so a FILE_SIZE of a file given
// up meanwhile is never taken for the next file's.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/foundation/download_report.h"
#include "service/transfer/download_links.h"
#include "service/transfer/download_source_host.h"
#include "service/transfer/port_draw.h"
#include "service/transfer/preview_player.h"
#include "service/transfer/route_choice.h"
#include "service/transfer/route_node.h"
#include "service/transfer/transfer_frame.h"
#include "service/transfer/transfer_link.h"

class BlockWriter;
class MTansferClient;

// One file a peer source is to deliver for one task.
struct TransferRequest {
  std::string remotePath;  // the path of the "vorn://" URL, beginning with "/"
  std::string localPath;   // the task's key
  bool preview = false;
};

// The transfer manager as a peer source reaches it: what every source of a task reports, and the
// two steps only a peer source takes.
class PeerSourceHost : public DownloadSourceHost {
 public:
  // The peer asked this source to queue again: the link goes and the requests wait in the queue.
  virtual void Requeue(MTansferClient& source) = 0;
  // A finished file's record for the task's download report.
  virtual void AddReportSource(const std::string& localPath, const DownloadSource& source) = 0;
};

struct PeerSourceLinks {
  PeerSourceHost& host;
  DownloadPeers& peers;
  RouteNode& routes;
  NodeConfig& config;
  PreviewPlayer& preview;
  platform::Clock& clock;
  PortDraw& ports;  // the route ports
};

class MTansferClient final : private TransferLinkEvents {
 public:
  enum State : uint32_t {
    kIdle = 0,
    kQueued = 1,
    kConnecting = 2,
    kConnected = 3,
    kCloseRequested = 7,
    kClosing = 8,
    kClosed = 9,
  };
  // AddRequest's answer for a source that is closing.
  static constexpr int kRefused = -2;
  // A user whose card shows fewer points than this receives at most kLowPointsReceiveLimit bytes
  // a second on a link the peer opened towards it.
  static constexpr uint32_t kLowPoints = 512;
  static constexpr uint32_t kLowPointsReceiveLimit = 200000;
  // A source whose link is not up and admitted by the peer's file server this long (of the clock)
  // after the queue gave it place 0 fails with its requests: a route the peer never completes, or
  // a file server that never answers, must not hold the tasks for good. (The traversal connects
  // alone take about 50 seconds.)
  static constexpr int64_t kConnectTimeoutMs = 60000;

  MTansferClient(uint32_t uid, const PeerContact& contact, PeerSourceLinks links);
  // Stops the links (never on one of their own threads).
  ~MTansferClient() override;
  MTansferClient(const MTansferClient&) = delete;
  MTansferClient& operator=(const MTansferClient&) = delete;

  uint32_t Uid() const { return uid_; }
  uint32_t GetState();

  // Appends the request unless one for its local path is listed; state 0 becomes 1. The state
  // before, or kRefused when the source is closing.
  int AddRequest(const TransferRequest& request);
  // The task of the local path ended or was stopped: its file and requests go without a report;
  // a source left without requests closes. True when the source was closed.
  bool CancelTask(const std::string& localPath);
  // Gives the current file back, drops the requests without reporting them and requests the close.
  void Close();
  // Every request fails with the reason, then the source closes.
  void Fail(const std::string& reason);
  // The peer gave place 0 with the admission code it expects as CLIENT_INFO's check word: links
  // to its file server, by the route the peer table and the two NAT records allow
  // (m_tansfer_client_routes.cpp). The state before (1 when a link was started).
  int Connect(uint32_t validCode);
  // Fails the source (every request with "网络出错") when it has been linking for
  // kConnectTimeoutMs; true then. The transfer manager's clean-up pass calls it.
  bool ExpireConnect();
  // Back to the queue (state 1): the link is given up and the current file given back; the
  // requests stay. Empty when the source is closing.
  std::vector<TransferRequest> ResetForQueue();
  // The local paths of the listed requests.
  std::vector<TransferRequest> Requests();
  // While a file is active: "vorn://" + the zero-padded user id + its remote path; else "".
  std::string SourceUrl();

  // Clean-up: 7 -> 8 (true when it was 7); then FinishClosing stops the links and sets 9.
  bool BeginClosing();
  void FinishClosing();
  // Stops the links given up by a requeue.
  void StopRetiredLinks();

  // The link being made or in use; null when none (tests and diagnostics).
  std::shared_ptr<TransferLink> CurrentLink();

  // The port mapped on the gateway for the UPnP_to_Nat route, and the port the traversal routes
  // listen and connect from; 0 when none.
  uint16_t UpnpPort();
  uint16_t TraversalPort();

 private:
  // The routes (m_tansfer_client_routes.cpp).
  RouteFacts GatherRouteFacts(const PeerContact& contact);
  void StartRoute(const RouteFacts& facts, TransferLink& link);
  void ConnectTo(TransferLink& link, uint32_t ip, uint16_t port);
  // Listens on port (0: any) for the peer's connection; the port listened on, 0 on failure.
  uint16_t ListenForPeer(TransferLink& link, const RouteFacts& facts, uint16_t port);
  void StartUpnpRoute(const RouteFacts& facts, TransferLink& link);
  void SendTraversal(const RouteFacts& facts, TransferLink& link, bool reuse);
  void WriteNatLog(const RouteFacts& facts, PeerRoute route);
  void NatLogConnected(bool viaGateway);
  void UnmapUpnpPort();

  void OnLinkEvent(TransferLink& link, int code) override;
  void LimitLowPointsReceiving(TransferLink& link);
  bool IsCurrentLink(const TransferLink& link);
  void OnFrame(const TransferFrameView& frame);
  void OnErrorFrame(uint32_t code, const std::string& text);
  void OnFileSizeFrame(uint32_t sizeLow, uint32_t sizeHigh);
  // Keeps the BLOCK frame (its buffer taken over) until its run is whole, then writes the run
  // and asks for the next one as soon as the writer has claimed its blocks.
  void OnBlockFrame(TransferLink& link, const BlockRecord& record, std::unique_ptr<char[]>& frame);
  // Writes the blocks kept so far, when the file is still this source's. Write lock held.
  void WriteHeldLocked();

  // Asks for the first listed file; false when the source closes (when none is left, it now
  // does: it refuses requests from then on).
  bool RequestFile();
  // Asks for the next run of missing blocks; false (and the file given back) when none is missing.
  bool RequestBlocks();
  enum class NextRun { kAsked, kNoneMissing, kNoFile };
  // Asks for the next run; nothing is given back.
  NextRun AskNextRun();
  // No block of the file is missing: it is given back and its task hears it, then the next file.
  void FileDone(const std::string& localPath);
  // Asks for the next file, or sends CLOSE and closes when none is left.
  void NextFile();
  // Gives the current file back: STOP, its requests dropped, its report record, its writer.
  void ReleaseFile();
  // The current file fails with the reason (given back first, then reported).
  void FailCurrentFile(const std::string& reason);
  void SendClientInfo();
  void SendClose();
  void CloseForCancel();
  void StopLinks();
  void SendFrame(OutFrame frame);  // source lock held
  std::string SourceUrlLocked() const;

  const uint32_t uid_;
  PeerSourceLinks links_;
  PeerContact contact_;

  // A BLOCK frame kept until the rest of its run has come.
  struct HeldBlock {
    BlockRecord record;  // points into frame
    std::unique_ptr<char[]> frame;
  };

  std::mutex connectLock_;
  std::mutex writeLock_;
  std::vector<HeldBlock> held_;  // under the write lock: the blocks of the current run so far
  std::mutex lock_;              // guards every field below
  uint32_t validCode_ = 0;       // the admission of the current link
  uint32_t state_ = kIdle;
  int64_t connectStartMs_ = 0;  // when the current link was begun (clock)
  bool admitted_ = false;       // the peer's file server accepted the current link
  bool linkUp_ = false;         // the current link connected (a close is said on it)
  std::deque<TransferRequest> requests_;
  std::shared_ptr<TransferLink> link_;
  std::vector<std::shared_ptr<TransferLink>> retired_;
  bool fileActive_ = false;
  TransferRequest current_;
  uint64_t fileSerial_ = 0;            // one per REQUEST_FILE
  std::deque<uint64_t> pendingFiles_;  // REQUEST_FILEs not yet answered, oldest first
  BlockWriter* writer_ = nullptr;      // the host's, while writerHeld_ (let go under the write lock)
  bool writerHeld_ = false;
  double bytes_ = 0;  // of the current file
  uint32_t filesDone_ = 0;
  uint32_t runFirst_ = 0xFFFFFFFFu;
  uint32_t runLast_ = 0xFFFFFFFFu;
  uint32_t runReceived_ = 0;  // blocks of the run that came (kept or written)
  bool errorReported_ = false;
  bool closeSent_ = false;
  std::string closeReason_;
  uint32_t connectMs_ = 0;
  uint16_t upnpPort_ = 0;
  uint16_t traversalPort_ = 0;
};
