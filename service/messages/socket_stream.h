#pragma once
// The older socket wrapper that the report sender uses: a handle object, a stream with a wait
// time, and TransferPBuf, which moves the rest of a byte buffer over TCP or UDP in one call.

#include <memory>
#include <vector>

#include "common/net/unique_fd.h"
#include "service/messages/net_address.h"

namespace platform {
class Clock;
}

// A byte buffer being sent or filled: len is its capacity and the length of its data, mark the
// bytes already transferred.
struct PBuf {
  PBuf() = default;
  explicit PBuf(int size) : len(size > 0 ? size : 0), data(static_cast<size_t>(len)) {}
  int len = 0;
  int mark = 0;
  std::vector<char> data;
};

class SocketHandle {
 public:
  explicit SocketHandle(int socket = -1) : socket_(socket) {}

  // Makes a fresh TCP handle (closing one held before); false when it cannot be made.
  bool CreateTcp();
  // Blocking mode on or off (non-blocking when flag is false).
  void SetBlocking(bool flag);
  int Socket() const { return socket_.Get(); }
  bool IsBlocking() const { return blocking_; }
  int Release() { return socket_.Release(); }

 private:
  net::UniqueFd socket_;
  bool blocking_ = true;
};

class SocketStream {
 public:
  static constexpr int kDefaultWaitMs = 2000;

  // The clock times the waits; it must outlive the stream.
  SocketStream(std::unique_ptr<SocketHandle> handle, const platform::Clock& clock)
      : handle_(std::move(handle)), clock_(clock) {}

  // Connects the fresh TCP socket of handle to address; on success a new stream owns the socket
  // (handle is left empty) and "connect to ... succeed !" is printed, on failure handle keeps it,
  // "connect to ... failed !" is printed and the result is null.
  static std::unique_ptr<SocketStream> Connect(SocketHandle& handle, const NetAddress& address,
                                               const platform::Clock& clock);

  // One wait for the socket: direction 0 writing, 1 reading. 0 ready, -2 time-out, or the
  // negative result of a failed wait.
  int Wait(int direction);

  SocketHandle& Handle() { return *handle_; }
  int WaitMs() const { return waitMs_; }
  void SetWaitMs(int milliseconds) { waitMs_ = milliseconds; }

 private:
  std::unique_ptr<SocketHandle> handle_;
  const platform::Clock& clock_;
  int waitMs_ = kDefaultWaitMs;
};

// Moves bytes between the socket and buffer.data + mark (len - mark of them): direction 0 sends,
// 1 receives; protocol 0 TCP, 1 UDP (address needed then). 0 after a transfer, -2 on time-out,
// -3 when nothing moved, a failed call's negative result; -1 for a buffer whose len or mark is
// out of range.
int TransferPBuf(SocketStream& stream, PBuf& buffer, int direction, int protocol, NetAddress* address);
