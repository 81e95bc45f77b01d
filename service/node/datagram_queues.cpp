/*
 * Moves each record by ownership through a cycle: TakeFree, Deal, then Take or Wait, and
 * ReturnFree. The pool and each queue have separate locks, and no method holds two at once.
 */
#include "service/node/datagram_queues.h"

#include <chrono>

std::unique_ptr<ReceivedDatagram> DatagramQueues::TakeFree() {
  {
    std::lock_guard<std::mutex> guard(poolLock_);
    if (!pool_.empty()) {
      auto record = std::move(pool_.front());
      pool_.pop_front();
      return record;
    }
  }
  return std::make_unique<ReceivedDatagram>();
}

void DatagramQueues::ReturnFree(std::unique_ptr<ReceivedDatagram> record) {
  if (!record) return;
  // The sender and the buffer's old bytes stay, so a reused record must be filled anew before it
  // is read.
  record->length = 0;
  record->form = 0;
  record->version = 0;
  std::lock_guard<std::mutex> guard(poolLock_);
  pool_.push_back(std::move(record));
}

int DatagramQueues::Deal(std::unique_ptr<ReceivedDatagram> record) {
  // The turn moves first and starts at 0, so the first datagram goes to queue 1 and the eighth to
  // queue 0. A full queue uses up its turn; no other queue is tried.
  turn_ = (turn_ + 1) % kQueueCount;
  Queue& queue = queues_[turn_];
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    if (queue.records.size() < kQueueCapacity) {
      queue.records.push_back(std::move(record));
      queue.ready.notify_one();
      return turn_;
    }
  }
  ++dropped_;
  // The record was not moved on this path and is still owned here. The queue's lock is already
  // released before the pool's is taken.
  ReturnFree(std::move(record));
  return -1;
}

std::unique_ptr<ReceivedDatagram> DatagramQueues::Take(int queue, int waitMs) {
  Queue& q = queues_[queue];
  std::unique_lock<std::mutex> guard(q.lock);
  // A waitMs of zero or less only looks at the queue.
  if (q.records.empty() && waitMs > 0) {
    q.ready.wait_for(guard, std::chrono::milliseconds(waitMs), [&] { return !q.records.empty(); });
  }
  if (q.records.empty()) return nullptr;
  auto record = std::move(q.records.front());
  q.records.pop_front();
  return record;
}

std::unique_ptr<ReceivedDatagram> DatagramQueues::Wait(int queue, const std::atomic<bool>& keepRunning) {
  Queue& q = queues_[queue];
  std::unique_lock<std::mutex> guard(q.lock);
  q.ready.wait(guard, [&] { return !q.records.empty() || !keepRunning.load(); });
  // Stopping wins over waiting records: they stay queued and null is returned.
  if (!keepRunning.load() || q.records.empty()) return nullptr;
  auto record = std::move(q.records.front());
  q.records.pop_front();
  return record;
}

void DatagramQueues::WakeAll() {
  for (Queue& q : queues_) {
    // Taken so that a waiter between its look at the flag and its wait cannot miss the call.
    std::lock_guard<std::mutex> guard(q.lock);
    q.ready.notify_all();
  }
}

size_t DatagramQueues::QueuedCount(int queue) {
  std::lock_guard<std::mutex> guard(queues_[queue].lock);
  return queues_[queue].records.size();
}

size_t DatagramQueues::QueuedTotal() {
  size_t total = 0;
  // Queues are locked one after another, so the sum may not match any single moment while others
  // deal or take.
  for (int i = 0; i < kQueueCount; ++i) total += QueuedCount(i);
  return total;
}

size_t DatagramQueues::FreeCount() {
  std::lock_guard<std::mutex> guard(poolLock_);
  return pool_.size();
}
