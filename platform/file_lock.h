#pragma once
// An advisory lock between processes around a file's read-modify-write: an exclusive flock on
// a lock file beside the target (target path + ".lock"). The target itself is replaced by
// rename, so it cannot carry the lock. Every program that rewrites the file takes the same lock.

#include <string>

namespace platform {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Blocks until the lock on nativeTarget + ".lock" is held. False when the lock file cannot
  // be opened (the caller goes on without the lock between processes).
  bool Lock(const std::string& nativeTarget);
  // Takes the lock only when no one holds it: kHeld, kBusy (another holder; nothing is held), or
  // kNoLockFile when the lock file cannot be opened.
  enum class TryResult { kHeld, kBusy, kNoLockFile };
  TryResult TryLock(const std::string& nativeTarget);
  void Unlock();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
