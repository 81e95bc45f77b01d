/*
 * Empties the owner through Release before a descriptor is closed or handed on, so Close, Reset, a
 * move and the destructor cannot close it twice.
 */
#include "common/net/unique_fd.h"

#include <unistd.h>

namespace net {

UniqueFd::~UniqueFd() { Close(); }

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset(int fd) {
  Close();
  fd_ = fd;
}

int UniqueFd::Close() {
  const int fd = Release();
  return fd < 0 ? 0 : ::close(fd);
}

}  // namespace net
