/*
 * Runs the flush callback on one background thread, driven by two flags under a lock and a
 * condition variable.
 */
#include "service/transfer/block_flusher.h"

#include <system_error>

#include "platform/thread_name.h"

void BlockFlusher::Start() {
  if (thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(lock_);
    requested_ = false;
    stopping_ = false;
  }
  try {
    thread_ = std::thread(&BlockFlusher::Run, this);
  } catch (const std::system_error&) {
    // running_ stays false here, so Request turns callers away and they flush themselves.
    return;
  }
  std::lock_guard<std::mutex> lock(lock_);
  running_ = true;
}

bool BlockFlusher::Request() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    if (!running_ || stopping_) return false;
    requested_ = true;
  }
  wanted_.notify_one();
  return true;
}

void BlockFlusher::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(lock_);
    stopping_ = true;
  }
  wanted_.notify_all();
  thread_.join();
  std::lock_guard<std::mutex> lock(lock_);
  running_ = false;
}

void BlockFlusher::Run() {
  platform::NameThisThread("block-flush");
  std::unique_lock<std::mutex> lock(lock_);
  for (;;) {
    wanted_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) return;
    // Cleared before the flush, not after: a request arriving during it sets the flag again, and
    // the next wait returns at once.
    requested_ = false;
    lock.unlock();
    flush_();
    lock.lock();
  }
}
