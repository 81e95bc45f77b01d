#pragma once
// One desktop program per user and program folder: the first start holds the folder's lock
// ("CustomProtocalOnceMutex") for its whole life and listens on a local socket that only its
// user can reach (in a folder of mode 0700, and each caller's user checked); a later start finds
// the lock taken, hands its link over that socket and ends. The first program takes the link on
// a thread of the server and hands it on (to its UI thread).

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// The socket of the program folder (UTF-8): $XDG_RUNTIME_DIR/vorn-<digest of the folder>.sock,
// or the same in /tmp/vorn-<uid>/ when there is no runtime folder. "" when no folder that only
// this user can reach is there or can be made.
std::string InstanceSocketPath(const std::string& programDirNative);

class InstanceLinkServer {
 public:
  // The longest link taken; a longer one is refused.
  static constexpr size_t kMaxLink = 64 * 1024;

  using OnLink = std::function<void(const std::string& link)>;

  // onLink runs on the server's thread for every link handed over (the empty text too).
  InstanceLinkServer(std::string socketPath, OnLink onLink);
  ~InstanceLinkServer();
  InstanceLinkServer(const InstanceLinkServer&) = delete;
  InstanceLinkServer& operator=(const InstanceLinkServer&) = delete;

  // Listens on the socket (a file left by a program that died is replaced). False when it
  // cannot.
  bool Start();
  void Stop();

 private:
  void Serve();
  void Take(int fd);

  const std::string path_;
  const OnLink onLink_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

// Hands the link to the program listening on socketPath: a 32-bit little-endian length, the
// link, then the first program's one-byte answer. True when it took the link within timeoutMs.
bool SendLinkToInstance(const std::string& socketPath, const std::string& link, int timeoutMs);
