#pragma once
// Another local user in tests that run as root: a child process that has become "nobody" opens a
// file as that user would (OpenAsOtherUser), or opens it and holds a shared flock on it until the
// object ends (OtherUserSharedLock). Tests without root skip these cases.

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace testsupport {

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// The uid of "nobody" (65534 when the user database lacks it).
inline uid_t OtherUserId() {
  const passwd* entry = ::getpwnam("nobody");
  return entry ? entry->pw_uid : 65534;
}

// The name of the user of that uid, as the user database has it ("" when it has none).
inline std::string UserNameOf(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry && entry->pw_name ? entry->pw_name : "";
}

// In a child process, becomes the other user and opens the file read-only: 0 when that works,
// else the errno of the open (or -1 when the child could not run).
inline int OpenAsOtherUser(const std::string& path) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgid(OtherUserId()) != 0 || ::setuid(OtherUserId()) != 0) ::_exit(255);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::_exit(fd >= 0 ? 0 : (errno & 0x7F));
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

// A process of the other user holding a shared flock on the file while the object lives.
class OtherUserSharedLock {
 public:
  explicit OtherUserSharedLock(const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      char ok = '0';
      if (::setgid(OtherUserId()) == 0 && ::setuid(OtherUserId()) == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) == 0) ok = '1';
      }
      (void)!::write(ready[1], &ok, 1);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char ok = '0';
    if (pid_ > 0 && ::read(ready[0], &ok, 1) == 1) held_ = ok == '1';
    ::close(ready[0]);
  }
  ~OtherUserSharedLock() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  OtherUserSharedLock(const OtherUserSharedLock&) = delete;
  OtherUserSharedLock& operator=(const OtherUserSharedLock&) = delete;

  bool Held() const { return held_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

}  // namespace testsupport
