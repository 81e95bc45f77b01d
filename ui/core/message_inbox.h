#pragma once
// What other threads tell a window that must never keep them waiting (the link to the service,
// the libraries' threads): each message comes with its own copy of what its parameters pointed
// to, made on the sender's thread (the sender's buffers die with its call), waits here for the
// window's thread and is handled there in order. A message with a coalescing key (a state answer,
// common/answer_coalescing.h) takes the place of the queued one of its key, merged with it, so a
// busy window gets the latest state once instead of every state in turn; beyond maxBytes any
// other message is dropped and counted, so what a busy window makes the program hold stays
// bounded. Thread-safe.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/window_messages.h"

// A message and the copy its parameters point into.
struct CopiedMessage {
  platform::UINT message = 0;
  std::shared_ptr<const void> keep;  // owns what wParam and lParam point to
  platform::WPARAM wParam = 0;
  platform::LPARAM lParam = 0;
  size_t bytes = 0;  // the copy's size, counted against the bound
  std::string key;   // "" for a message that never coalesces
};

// Makes the copy of a message on the sender's thread; nothing for a message the window drops.
using MessageCopier =
    std::function<std::optional<CopiedMessage>(platform::UINT message, platform::WPARAM, platform::LPARAM)>;

class MessageInbox {
 public:
  static constexpr size_t kMaxBytes = 64u << 20;
  // Folds newer into older, two messages of one key.
  using Merge = std::function<void(CopiedMessage& older, CopiedMessage&& newer)>;
  struct Drops {
    uint64_t count = 0;
    uint64_t bytes = 0;
  };
  // What Push did, and whether the owner is to schedule a turn of the window's thread.
  struct Pushed {
    bool queued = false;
    bool schedule = false;
    bool firstDrop = false;  // the first message dropped since the last drained queue
  };

  explicit MessageInbox(Merge merge, size_t maxBytes = kMaxBytes) : merge_(std::move(merge)), maxBytes_(maxBytes) {}

  // Queues a copied message. A turn is to be scheduled when none is pending.
  Pushed Push(CopiedMessage message);
  // The oldest message; nothing once the queue is empty, which also ends the pending turn.
  std::optional<CopiedMessage> Pop();
  // Drops everything queued and refuses what comes later (the window goes).
  void Close();
  bool IsOpen() const;
  // The messages dropped since the last call.
  Drops TakeDrops();

 private:
  const Merge merge_;
  const size_t maxBytes_;
  mutable std::mutex lock_;
  std::deque<CopiedMessage> queue_;
  uint64_t frontSequence_ = 0;                       // the sequence number of queue_.front()
  std::unordered_map<std::string, uint64_t> byKey_;  // a key's queued message, by sequence number
  size_t bytes_ = 0;
  bool turnPending_ = false;
  bool open_ = true;
  Drops drops_;
};
