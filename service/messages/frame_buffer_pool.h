#pragma once
// A few frame buffers of one size kept for reuse, so that a link moving large frames one after
// the other takes its buffers from here instead of the allocator: a buffer freed on one thread and
// allocated on another makes the allocator hand its pages back to the system and fault them in
// again, frame after frame. Thread-safe.

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class FrameBufferPool {
 public:
  // Buffers of capacity bytes; at most keep of them wait for reuse.
  FrameBufferPool(size_t capacity, size_t keep) : capacity_(capacity), keep_(keep) {}
  FrameBufferPool(const FrameBufferPool&) = delete;
  FrameBufferPool& operator=(const FrameBufferPool&) = delete;

  size_t Capacity() const { return capacity_; }
  // A buffer of Capacity() bytes (contents undefined): one given back before, else a new one.
  std::unique_ptr<char[]> Take();
  // Keeps the buffer for the next Take, or frees it when keep buffers wait already. The buffer
  // must hold at least Capacity() bytes.
  void Give(std::unique_ptr<char[]> buffer);
  // Buffers waiting for reuse.
  size_t Idle() const;

 private:
  const size_t capacity_;
  const size_t keep_;
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<char[]>> idle_;
};
