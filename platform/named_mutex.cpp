#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/program_dir.h"

namespace platform {

NamedMutex::~NamedMutex() { Release(); }

std::string NamedMutex::LockFilePath(const std::string& name, const std::string& nativeFolder) {
  std::string folder = nativeFolder.empty() ? ProgramDirNative() : nativeFolder;
  if (folder.back() != '/') folder.push_back('/');
  return folder + "." + name + ".lock";
}

bool NamedMutex::TryAcquire(const std::string& name, const std::string& nativeFolder) {
  Release();
  const std::string path = LockFilePath(name, nativeFolder);
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void NamedMutex::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace platform
