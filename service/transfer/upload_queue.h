#pragma once
// Peers waiting to download from this node. A downloader's ReqQueue is admitted at once while
// the file server has room; otherwise the requester waits in a line ordered by arrival time and
// level (each level counts as ten minutes of earlier arrival). The queue thread admits the head
// whenever the server has room and tells every waiting peer its place every pass. Admissions
// (AckQueue position 0) carry the admission code the peer presents when it connects.
//
// The level is the one the requester's ReqQueue carries ("Lev", 0 to 255; anything else counts
// as the lowest). A request the heartbeat server relayed carries no address: its entry is listed
// at the address the server reports for the user (the node's record of it, which the queue asks
// the server for when the node has none), while the answers still go the way the node routes a
// relayed request's. Places and lengths above 127 are reported as 127, the most the AckQueue
// message carries.
//
// Locks: the queue lock alone; the file server's lock is taken, and the node is called, only
// while the queue lock is not held.

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "common/critical_section.h"
#include "platform/clock.h"
#include "service/messages/net_address.h"
#include "service/transfer/transfer_controls.h"
#include "service/transfer/upload_links.h"
#include "service/transfer/upload_status_item.h"

struct QueueEntry {
  uint32_t userId = 0;
  uint32_t level = 0;
  uint32_t arrivalTime = 0;  // seconds since 1970
  NetAddress address;        // where the request came from (the answers go there); all zero when relayed

  // Smaller keys are served earlier.
  int64_t Key() const { return static_cast<int64_t>(arrivalTime) - 600 * static_cast<int64_t>(level); }
};

class UploadQueue final : public UploadQueueControl {
 public:
  static constexpr int64_t kPassPauseMs = 2000;
  // The largest place or length an AckQueue carries.
  static constexpr uint32_t kMaxReported = 127;

  UploadQueue(UploadAdmissions& server, UploadNode& node, platform::Clock& clock);
  ~UploadQueue() override;
  UploadQueue(const UploadQueue&) = delete;
  UploadQueue& operator=(const UploadQueue&) = delete;

  void StartThread();
  // Ends the queue thread. Idempotent.
  void Stop();

  // A ReqQueue from the user at its level ("Lev"); from is all zero when it was relayed.
  void OnReqQueue(uint32_t uid, const NetAddress& from, int32_t level);
  // 1-based place of the user's first entry; -1 when it has none.
  int Position(uint32_t uid);
  // Removes the user's first entry (the operator's kick).
  void Kick(uint32_t uid) override;
  // Removes the user's last entry (the requester gave up its place or went away).
  void RemoveUser(uint32_t uid);
  // The user's first entry moves to the head, or to the tail, keeping its arrival and level.
  void MoveToFront(uint32_t uid) override;
  void MoveToBack(uint32_t uid) override;
  // The entries in queue order; a relayed request's at the address the node knows for its user.
  std::vector<UploadStatusItem> ListEntries() override;
  size_t Size();

  // The steps of the queue thread's pass. AdmitHead admits the head when the server has room
  // (true then); ReportPositions tells every waiting peer its place.
  bool AdmitHead();
  void ReportPositions();

  // The AckQueue bodies: admission (place 0 with the code) and place.
  static std::string AdmissionBody(uint32_t length, uint32_t code);
  static std::string PositionBody(uint32_t position, uint32_t length);

 private:
  void QueueThread();
  // Index of the user's first entry, or entries_.size(). Under lock_.
  size_t FindFirst(uint32_t uid) const;
  void Insert(const QueueEntry& entry);
  // Takes the user's first entry out and puts it back at the head or the tail.
  void Move(uint32_t uid, bool toFront);

  UploadAdmissions& server_;
  UploadNode& node_;
  platform::Clock& clock_;

  CriticalSection lock_;  // guards entries_
  std::deque<QueueEntry> entries_;

  std::atomic<bool> running_{false};
  std::thread thread_;
};
