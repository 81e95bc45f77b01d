#pragma once
// The answers and notices that wait to go to the desktop program, in order, bounded in bytes.
// A state answer (common/answer_coalescing.h) takes the place of the queued one of its key,
// merged with it, so a program that reads slowly gets the latest state once rather than every
// state in turn; any other text that would take the queue past its bound is dropped and counted,
// so what a slow reader makes the service hold stays bounded and the link stays up. A text larger
// than the bound still goes when nothing waits before it. Not thread-safe: its owner locks.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

class AnswerQueue {
 public:
  struct Drops {
    uint64_t count = 0;
    uint64_t bytes = 0;
  };

  explicit AnswerQueue(size_t maxBytes) : maxBytes_(maxBytes) {}

  // Queues a text (framed when it is taken); false when it was dropped.
  bool Push(const std::string& text);
  // Puts the rest of a frame that went out in part back in front: never merged or dropped.
  void PushRest(std::string frameRest);
  bool Empty() const { return entries_.empty(); }
  // The first frame, whole (length word, text, zero byte), taken out of the queue.
  std::string PopFront();
  // The bytes of the frames queued.
  size_t Bytes() const { return bytes_; }
  // The texts dropped since the last call.
  Drops TakeDrops();
  void Clear();

 private:
  struct Entry {
    std::string bytes;  // a text, or the rest of a frame
    bool framed = false;
    std::string key;
  };
  static size_t FrameSize(const Entry& entry) { return entry.bytes.size() + (entry.framed ? 0 : 5); }

  const size_t maxBytes_;
  std::list<Entry> entries_;
  std::unordered_map<std::string, std::list<Entry>::iterator> byKey_;
  size_t bytes_ = 0;
  Drops drops_;
};
