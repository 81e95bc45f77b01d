/*
 * Holds an exclusive flock through the descriptor in fd_, which is set only after flock has
 * succeeded, so a failed try leaves the object unlocked.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

FileLock::~FileLock() { Unlock(); }

bool FileLock::Lock(const std::string& nativeTarget) {
  // An object holds one lock at most: the old one goes before the new target is tried, even if
  // that try fails.
  Unlock();
  int fd = ::open((nativeTarget + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return false;
    }
  }
  fd_ = fd;
  return true;
}

FileLock::TryResult FileLock::TryLock(const std::string& nativeTarget) {
  Unlock();
  int fd = ::open((nativeTarget + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return TryResult::kNoLockFile;
  int result = 0;
  while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (result != 0) {
    // Saved before close, which may change errno.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? TryResult::kBusy : TryResult::kNoLockFile;
  }
  fd_ = fd;
  return TryResult::kHeld;
}

void FileLock::Unlock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace platform
