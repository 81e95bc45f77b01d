#pragma once
// The desktop program's section lock and the guard that holds one for a block.

#include <mutex>

// A recursive lock that belongs to its owner alone: a copy (a lock put into a table, an owner
// copied) gets a fresh, free lock of its own, never a share of the original's hold.
class CSectionLock {
 public:
  CSectionLock() = default;
  CSectionLock(const CSectionLock&) {}
  CSectionLock& operator=(const CSectionLock&) { return *this; }

  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }
  bool TryEnter() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds its owner's section lock from its making to the end of its block.
class CCritSecGuard {
 public:
  explicit CCritSecGuard(CSectionLock& section) : section_(section) { section_.Enter(); }
  ~CCritSecGuard() { section_.Leave(); }
  CCritSecGuard(const CCritSecGuard&) = delete;
  CCritSecGuard& operator=(const CCritSecGuard&) = delete;

 private:
  CSectionLock& section_;
};
