/*
 * Passes copied messages between threads under one lock: Push merges, queues or drops, and Pop
 * drains from the front. Sequence numbers let byKey_ find a queued message although its index
 * shifts with each Pop.
 */
#include "ui/core/message_inbox.h"

#include <utility>

MessageInbox::Pushed MessageInbox::Push(CopiedMessage message) {
  std::lock_guard<std::mutex> guard(lock_);
  Pushed pushed;
  if (!open_) return pushed;
  if (!message.key.empty()) {
    const auto queued = byKey_.find(message.key);
    if (queued != byKey_.end()) {
      // The merged state keeps the older one's place: what came between stays after it.
      CopiedMessage& older = queue_[static_cast<size_t>(queued->second - frontSequence_)];
      bytes_ -= older.bytes;
      // Runs with lock_ held, so the merge function must not call back into this inbox.
      merge_(older, std::move(message));
      bytes_ += older.bytes;
      pushed.queued = true;
      return pushed;
    }
  }
  // An empty queue takes even a message above maxBytes_, which could otherwise never get through.
  if (!queue_.empty() && bytes_ + message.bytes > maxBytes_) {
    pushed.firstDrop = drops_.count == 0;
    ++drops_.count;
    drops_.bytes += message.bytes;
    return pushed;
  }
  bytes_ += message.bytes;
  if (!message.key.empty()) byKey_[message.key] = frontSequence_ + queue_.size();
  queue_.push_back(std::move(message));
  pushed.queued = true;
  pushed.schedule = !turnPending_;
  turnPending_ = true;
  return pushed;
}

std::optional<CopiedMessage> MessageInbox::Pop() {
  std::lock_guard<std::mutex> guard(lock_);
  if (queue_.empty() || !open_) {
    // Cleared only when a Pop finds nothing, so the window's thread must pop until then or no new
    // turn is scheduled.
    turnPending_ = false;
    return std::nullopt;
  }
  CopiedMessage message = std::move(queue_.front());
  queue_.pop_front();
  ++frontSequence_;
  bytes_ -= message.bytes;
  if (!message.key.empty()) byKey_.erase(message.key);
  return message;
}

void MessageInbox::Close() {
  std::lock_guard<std::mutex> guard(lock_);
  open_ = false;
  queue_.clear();
  byKey_.clear();
  bytes_ = 0;
}

bool MessageInbox::IsOpen() const {
  std::lock_guard<std::mutex> guard(lock_);
  return open_;
}

MessageInbox::Drops MessageInbox::TakeDrops() {
  std::lock_guard<std::mutex> guard(lock_);
  return std::exchange(drops_, Drops{});
}
