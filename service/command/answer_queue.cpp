/*
 * Keeps waiting texts in a list, with a map from each state key to its queued entry so that a
 * newer state can merge in place. bytes_ follows every change and counts frame sizes, not text
 * sizes.
 */
#include "service/command/answer_queue.h"

#include <utility>

#include "common/answer_coalescing.h"
#include "service/command/command_frames.h"

bool AnswerQueue::Push(const std::string& text) {
  std::string key = AnswerCoalescingKey(text);
  if (!key.empty()) {
    const auto queued = byKey_.find(key);
    if (queued != byKey_.end()) {
      // The merged state keeps the older one's place: what came between stays after it.
      Entry& entry = *queued->second;
      const size_t before = FrameSize(entry);
      entry.bytes = CoalesceAnswers(entry.bytes, text);
      bytes_ = bytes_ - before + FrameSize(entry);
      return true;
    }
  }
  Entry entry{text, false, std::move(key)};
  const size_t size = FrameSize(entry);
  // With a bound of 100 and 90 bytes queued, a 10-byte text counts as 15 with its framing and is
  // dropped.
  if (!entries_.empty() && bytes_ + size > maxBytes_) {
    ++drops_.count;
    drops_.bytes += size;
    return false;
  }
  bytes_ += size;
  entries_.push_back(std::move(entry));
  if (!entries_.back().key.empty()) byKey_[entries_.back().key] = std::prev(entries_.end());
  return true;
}

void AnswerQueue::PushRest(std::string frameRest) {
  if (frameRest.empty()) return;
  bytes_ += frameRest.size();
  // Marked as framed and given no key, so it is not framed again and no later state merges into
  // it.
  entries_.push_front(Entry{std::move(frameRest), true, {}});
}

std::string AnswerQueue::PopFront() {
  if (entries_.empty()) return {};
  Entry entry = std::move(entries_.front());
  entries_.pop_front();
  bytes_ -= FrameSize(entry);
  // The map's iterator dies with the entry; the next state of this key queues afresh.
  if (!entry.key.empty()) byKey_.erase(entry.key);
  return entry.framed ? std::move(entry.bytes) : FrameText(entry.bytes);
}

AnswerQueue::Drops AnswerQueue::TakeDrops() { return std::exchange(drops_, Drops{}); }

void AnswerQueue::Clear() {
  entries_.clear();
  byKey_.clear();
  bytes_ = 0;
}
