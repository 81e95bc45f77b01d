#pragma once
// Received datagrams on their way from the node's receive thread to its eight workers: a pool of
// free records and eight first-in first-out queues, each with its own lock. Datagrams are dealt to
// the queues in turn, whoever sent them. A queue holds at most kQueueCapacity records: a datagram
// dealt to a full queue is dropped, so a flood cannot grow the queues without bound.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "service/messages/net_address.h"

struct ReceivedDatagram {
  static constexpr int kMaxLength = 7001;             // longest datagram taken
  static constexpr int kBufferSize = kMaxLength + 1;  // room for the zero byte after it

  NetAddress sender;
  std::unique_ptr<uint8_t[]> data{new uint8_t[kBufferSize]};
  int32_t length = 0;
  uint8_t form = 0;     // 2 packed, 1 tagged text
  uint8_t version = 0;  // head version byte of a packed datagram, 1 for text
};

class DatagramQueues {
 public:
  static constexpr int kQueueCount = 8;
  static constexpr size_t kQueueCapacity = 1000;

  // A free record: the head of the pool, or a new one.
  std::unique_ptr<ReceivedDatagram> TakeFree();
  // Back to the tail of the pool.
  void ReturnFree(std::unique_ptr<ReceivedDatagram> record);

  // Advances the turn by one (modulo 8) and appends the record to that queue; the queue's index,
  // or -1 when that queue was full and the record went back to the pool.
  int Deal(std::unique_ptr<ReceivedDatagram> record);
  // The head of queue i, waiting up to waitMs (real time) for one; null when none came.
  std::unique_ptr<ReceivedDatagram> Take(int queue, int waitMs);
  // The head of queue i, waiting for one as long as it takes; null once keepRunning is false
  // (whoever clears it calls WakeAll).
  std::unique_ptr<ReceivedDatagram> Wait(int queue, const std::atomic<bool>& keepRunning);
  // Every Wait looks at its flag again.
  void WakeAll();

  size_t QueuedCount(int queue);
  size_t QueuedTotal();
  size_t FreeCount();
  uint64_t Dropped() const { return dropped_.load(); }

 private:
  struct Queue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::unique_ptr<ReceivedDatagram>> records;
  };

  std::mutex poolLock_;
  std::deque<std::unique_ptr<ReceivedDatagram>> pool_;
  Queue queues_[kQueueCount];
  int turn_ = 0;  // only the receive thread deals
  std::atomic<uint64_t> dropped_{0};
};
