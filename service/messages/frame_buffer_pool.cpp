/*
 * Recycles equal-sized buffers through a mutex-guarded stack; ownership moves out with Take and
 * back with Give.
 */
#include "service/messages/frame_buffer_pool.h"

std::unique_ptr<char[]> FrameBufferPool::Take() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (!idle_.empty()) {
      std::unique_ptr<char[]> buffer = std::move(idle_.back());
      idle_.pop_back();
      return buffer;
    }
  }
  // Allocated after the lock is released, so other threads need not wait for it.
  return std::make_unique_for_overwrite<char[]>(capacity_);
}

void FrameBufferPool::Give(std::unique_ptr<char[]> buffer) {
  if (!buffer) return;
  std::lock_guard<std::mutex> guard(lock_);
  if (idle_.size() < keep_) idle_.push_back(std::move(buffer));
}

size_t FrameBufferPool::Idle() const {
  std::lock_guard<std::mutex> guard(lock_);
  return idle_.size();
}
