#pragma once
// Sole owner of one file descriptor (socket, eventfd, file): closed exactly once, by Close, Reset
// or the destructor; moved, never copied.

namespace net {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsValid() const { return fd_ >= 0; }
  // Gives the descriptor away without closing it; this owner is left empty.
  int Release();
  // Closes the descriptor held (if any) and takes fd.
  void Reset(int fd = -1);
  // Closes now: close()'s result, 0 when nothing was held.
  int Close();

 private:
  int fd_ = -1;
};

}  // namespace net
