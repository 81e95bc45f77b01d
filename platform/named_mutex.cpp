#include "platform/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/process_table.h"
#include "platform/program_dir.h"
#include "platform/user_name.h"

namespace platform {

namespace {

// Empty when only the folder's owner (this user or root) can write it; else why not.
std::string FolderProblem(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return "the folder " + folder + " cannot be read: " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return folder + " is no folder";
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    return "the folder " + folder + " belongs to " + UserName(st.st_uid) + ", who could replace its lock files";
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return "the folder " + folder + " can be written by other users, who could replace its lock files (chmod go-w " +
           folder + ")";
  }
  return {};
}

// Removes the lock file at path while it is still the file found (device and inode); true when
// that file is gone.
bool RemoveLockFile(const std::string& path, const struct stat& found) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0) return errno == ENOENT;
  if (named.st_dev != found.st_dev || named.st_ino != found.st_ino) return true;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

NamedMutex::~NamedMutex() { Release(); }

std::string NamedMutex::LockFilePath(const std::string& name, const std::string& nativeFolder) {
  std::string folder = nativeFolder.empty() ? ProgramDirNative() : nativeFolder;
  if (folder.back() != '/') folder.push_back('/');
  return folder + "." + name + ".lock";
}

void NamedMutex::Refuse(Refusal refusal, std::string why) {
  refusal_ = refusal;
  why_ = std::move(why);
}

bool NamedMutex::TryAcquire(const std::string& name, const std::string& nativeFolder) {
  Release();
  refusal_ = Refusal::kNone;
  why_.clear();
  holderPid_ = 0;
  holderOwnUser_ = false;
  const std::string path = LockFilePath(name, nativeFolder);
  const std::string slashed = path.substr(0, path.rfind('/') + 1);
  const std::string folder = slashed.size() > 1 ? slashed.substr(0, slashed.size() - 1) : slashed;
  if (std::string problem = FolderProblem(folder); !problem.empty()) {
    Refuse(Refusal::kUnsafe, std::move(problem));
    return false;
  }
  struct stat st {};
  const bool ownFolder = ::stat(folder.c_str(), &st) == 0 && st.st_uid == ::geteuid();
  // Each replaced file is tried again; another instance of this user may replace it meanwhile.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const Attempt outcome = TryLockFile(path, ownFolder);
    if (outcome != Attempt::kAgain) return outcome == Attempt::kTaken;
  }
  Refuse(Refusal::kCannotCreate, "the lock file " + path + " was replaced again and again");
  return false;
}

NamedMutex::Attempt NamedMutex::TryLockFile(const std::string& path, bool ownFolder) {
  // No link is followed: the lock file is a file of its own in this folder.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    Refuse(errno == ELOOP ? Refusal::kUnsafe : Refusal::kCannotCreate,
           "the lock file " + path + " cannot be opened: " + std::strerror(errno));
    return Attempt::kRefused;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Refuse(Refusal::kUnsafe, "the lock file " + path + " is no plain file");
    return Attempt::kRefused;
  }
  if (st.st_uid != ::geteuid()) {
    ::close(fd);
    if (ownFolder && RemoveLockFile(path, st)) return Attempt::kAgain;
    Refuse(Refusal::kUnsafe, "the lock file " + path + " belongs to " + UserName(st.st_uid));
    return Attempt::kRefused;
  }
  // A lock file that an older program made readable by everybody becomes the owner's alone.
  if ((st.st_mode & 07777) != 0600) ::fchmod(fd, 0600);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    holderPid_ = FindFlockHolder(path);
    struct stat process {};
    if (holderPid_ <= 0 || ::stat(("/proc/" + std::to_string(holderPid_)).c_str(), &process) != 0) {
      Refuse(Refusal::kHeld, "the lock file " + path + " is held by another process");
      return Attempt::kRefused;
    }
    holderOwnUser_ = process.st_uid == ::geteuid();
    // Another user's hold on the old file keeps nothing from the new one, which only this user
    // can open.
    if (!holderOwnUser_ && ownFolder && RemoveLockFile(path, st)) return Attempt::kAgain;
    Refuse(Refusal::kHeld, "the lock file " + path + " is held by process " + std::to_string(holderPid_) + " of user " +
                               UserName(process.st_uid));
    return Attempt::kRefused;
  }
  // The file locked must be the one the path still names.
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
    ::close(fd);
    return Attempt::kAgain;
  }
  fd_ = fd;
  return Attempt::kTaken;
}

void NamedMutex::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace platform
