#pragma once
// The file a process's standard output is appended to (the service's VornSvr.log), kept under a
// size whatever is written to it: once the file has passed maxBytes, it is moved aside to the name
// with ".1" added (replacing the one there, so one old file is kept) and a new, empty file of the
// name (mode 0600, appended to) takes its place on the descriptor, and on the second descriptor
// too when that one wrote to the same file (standard error). Only while the descriptor is the file
// that the name names (the same device and inode): output that goes elsewhere (a terminal, a pipe,
// a file of another name) is never touched.
//
// Not thread-safe: the log calls it under its own lock, after it has flushed what it wrote.

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class LogFileBound {
 public:
  // Looks whether fd is the file at path (a file-system path); when it is and it has already
  // passed maxBytes, moves it aside at once.
  LogFileBound(std::string path, uint64_t maxBytes, int fd = STDOUT_FILENO, int alsoFd = STDERR_FILENO);
  LogFileBound(const LogFileBound&) = delete;
  LogFileBound& operator=(const LogFileBound&) = delete;

  // Whether the descriptor's file is kept under the bound.
  bool Holds() const { return holds_; }
  // bytes were written on the descriptor writtenFd: once the file has passed the bound, it is
  // moved aside.
  void Wrote(int writtenFd, size_t bytes);

 private:
  // Moves the file aside and puts a new one in its place; on a failure, says why on the
  // descriptor and holds the file no longer.
  void MoveAside();
  void GiveUp(const std::string& why);

  const std::string path_;
  const uint64_t maxBytes_;
  const int fd_;
  const int alsoFd_;
  bool holds_ = false;
  bool alsoSame_ = false;  // alsoFd wrote to the same file
  dev_t device_ = 0;       // the file the descriptor writes to
  ino_t inode_ = 0;
  uint64_t size_ = 0;  // its size as far as known: what it had and what was written since
};
