#pragma once
// Stand-in for a Win32 named mutex used to keep one instance per program folder: an exclusive
// flock on a lock file in the program folder, held for the life of the object (and so released
// when the process dies). Two program folders never exclude each other.

#include <string>

namespace platform {

class NamedMutex {
 public:
  NamedMutex() = default;
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Takes the mutex named name in the folder (default: the program folder). False when another
  // holder has it or the lock file cannot be made.
  bool TryAcquire(const std::string& name, const std::string& nativeFolder = {});
  // The lock file that stands for the mutex named name in the folder (default: the program
  // folder); whoever holds an flock on it holds the mutex.
  static std::string LockFilePath(const std::string& name, const std::string& nativeFolder = {});
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
