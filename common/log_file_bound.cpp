#include "common/log_file_bound.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

LogFileBound::LogFileBound(std::string path, uint64_t maxBytes, int fd, int alsoFd)
    : path_(std::move(path)), maxBytes_(maxBytes), fd_(fd), alsoFd_(alsoFd) {
  struct stat written {};
  struct stat named {};
  if (maxBytes_ == 0 || ::fstat(fd_, &written) != 0 || !S_ISREG(written.st_mode) ||
      ::stat(path_.c_str(), &named) != 0 || !SameFile(written, named)) {
    return;
  }
  struct stat also {};
  alsoSame_ = alsoFd_ != fd_ && ::fstat(alsoFd_, &also) == 0 && SameFile(written, also);
  device_ = written.st_dev;
  inode_ = written.st_ino;
  size_ = static_cast<uint64_t>(written.st_size);
  holds_ = true;
  if (size_ >= maxBytes_) MoveAside();
}

void LogFileBound::Wrote(int writtenFd, size_t bytes) {
  if (!holds_ || (writtenFd != fd_ && !(alsoSame_ && writtenFd == alsoFd_))) return;
  size_ += bytes;
  if (size_ < maxBytes_) return;
  // Others may have written to the file too (a sanitizer's report, a child's output): the file
  // says how long it is.
  struct stat written {};
  if (::fstat(fd_, &written) == 0) size_ = static_cast<uint64_t>(written.st_size);
  if (size_ >= maxBytes_) MoveAside();
}

void LogFileBound::MoveAside() {
  // Someone else moved or replaced the file: the name is no longer this descriptor's.
  struct stat named {};
  if (::stat(path_.c_str(), &named) != 0 || named.st_dev != device_ || named.st_ino != inode_) {
    holds_ = false;
    return;
  }
  const std::string aside = path_ + ".1";
  if (::rename(path_.c_str(), aside.c_str()) != 0) {
    GiveUp("cannot be moved to " + aside + ": " + std::strerror(errno));
    return;
  }
  const int fresh = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  struct stat created {};
  if (fresh < 0 || ::fstat(fresh, &created) != 0) {
    const int error = errno;
    if (fresh >= 0) ::close(fresh);
    GiveUp("was moved to " + aside + ", and a new one cannot be made: " + std::strerror(error));
    return;
  }
  // The descriptors now write to the new file (dup2 leaves them inherited by child programs).
  ::dup2(fresh, fd_);
  if (alsoSame_) ::dup2(fresh, alsoFd_);
  if (fresh != fd_ && fresh != alsoFd_) ::close(fresh);
  device_ = created.st_dev;
  inode_ = created.st_ino;
  size_ = static_cast<uint64_t>(created.st_size);
}

void LogFileBound::GiveUp(const std::string& why) {
  holds_ = false;
  const std::string line = path_ + " " + why + "; it is no longer kept under its bound\n";
  [[maybe_unused]] const ssize_t written = ::write(fd_, line.data(), line.size());
}
