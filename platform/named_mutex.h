#pragma once
// Stand-in for a Win32 named mutex used to keep one instance per program folder: an exclusive
// flock on a lock file in the program folder, held for the life of the object (and so released
// when the process dies). Two program folders never exclude each other.
//
// Another local user must not be able to take or hold the lock: the lock file is the owner's
// alone (mode 0600; an older, wider one is narrowed) in a folder that only its owner can write,
// and a link or such a folder is refused rather than used. In a folder of the user's own, a lock
// file of another owner, or one that a process of another user holds (it opened the file while
// an older version left it readable), is removed and made afresh; elsewhere it is refused.

#include <string>

namespace platform {

class NamedMutex {
 public:
  // Why the last TryAcquire failed.
  enum class Refusal {
    kNone,          // it succeeded (or was never tried)
    kHeld,          // a process of this user, or of another one where the file cannot be replaced, holds
                    // the lock (HolderPid and HolderIsOwnUser tell which)
    kUnsafe,        // the folder can be written by others, or the lock file is not the user's own
    kCannotCreate,  // the lock file cannot be opened or made
  };

  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Takes the mutex named name in the folder (default: the program folder). False when another
  // holder has it or the lock file cannot be made or used safely (Why tells which).
  bool TryAcquire(const std::string& name, const std::string& nativeFolder = {});
  // The lock file that stands for the mutex named name in the folder (default: the program
  // folder); whoever holds an flock on it holds the mutex.
  static std::string LockFilePath(const std::string& name, const std::string& nativeFolder = {});
  void Release();
  bool Held() const { return fd_ >= 0; }

  Refusal Why() const { return refusal_; }
  // Why the last TryAcquire failed in one line without a line end, naming the lock file, and the
  // holding process and its user when another holds it; "" after a success.
  const std::string& WhyText() const { return why_; }
  // For kHeld: the holder's process id (0 when /proc does not show it) and whether it runs as
  // the same user as this process (a second instance rather than someone else's process).
  int HolderPid() const { return holderPid_; }
  bool HolderIsOwnUser() const { return holderOwnUser_; }

 private:
  enum class Attempt { kTaken, kRefused, kAgain };
  void Refuse(Refusal refusal, std::string why);
  // One try at the lock file at path; kAgain when it was replaced (or changed) under the try.
  Attempt TryLockFile(const std::string& path, bool ownFolder);

  int fd_ = -1;
  Refusal refusal_ = Refusal::kNone;
  std::string why_;
  int holderPid_ = 0;
  bool holderOwnUser_ = false;
};

}  // namespace platform
