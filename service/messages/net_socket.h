#pragma once
// One TCP or UDP socket with the service's wait policy: a transfer the socket is not ready for
// waits for readiness for its time-out, sleeps the time-out and tries again, at most 101 times; a
// stop flag set by another thread ends every wait. Results follow the socket calls: bytes, 0 for a
// peer that closed, -1 for an error or an expired wait; -9999 is kept for an interrupted receive.
// Waits and sleeps run on the clock handed in, so tests can scale or step them.

#include <sys/socket.h>
#include <sys/uio.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

#include "common/net/deadline.h"
#include "common/net/unique_fd.h"
#include "service/messages/net_address.h"

namespace platform {
class Clock;
}

class NetSocket {
 public:
  static constexpr int kInterrupted = -9999;
  static constexpr int kBufferBytes = 65536;

  // The clock times every wait and sleep of the socket; it must outlive the socket.
  explicit NetSocket(platform::Clock& clock);
  virtual ~NetSocket();
  NetSocket(const NetSocket&) = delete;
  NetSocket& operator=(const NetSocket&) = delete;

  // Makes a fresh handle (closing one held before); true when it was created.
  bool CreateTcp();
  bool CreateUdp();
  // Takes over an open handle; a handle held before is closed.
  void Attach(int handle);
  // Gives the handle away without closing it; the socket is left empty.
  int Detach();

  // Closes the handle when valid; 0 when there was nothing to close.
  int Close();
  // Blocking: connect's result (a stop ends it with -1). Not blocking: one wait of the time-out
  // for the connection; 0 when it is up, -1 otherwise.
  int Connect(const sockaddr* address, socklen_t length);
  int ConnectTo(const std::string& dottedIp, uint16_t port);
  int ConnectAddress(const NetAddress& address);

  int Send(const void* data, int length);
  // Send until every byte went; stops at the first result of 0 or below; the bytes sent.
  int SendAll(const void* data, int length);
  // SendAll of the parts one after the other, handed to the system together so that a small
  // head and its body leave in one segment where they fit. The bytes sent.
  int SendAllParts(const void* head, int headLength, const void* body, int bodyLength);
  // The same for up to 8 parts, with extra send flags (MSG_MORE: the bytes may wait in the socket
  // for the next send); the bytes sent.
  int64_t SendAllParts(const iovec* parts, int count, int flags = 0);
  virtual int Receive(void* buffer, int size);
  // Receive until n bytes arrived; stops at the first result of 0 or below. -9999 when the last
  // receive was interrupted, else the bytes received.
  int ReceiveAll(void* buffer, int n);
  // One byte at a time until CR LF or the maximum; the bytes stored (CR LF included).
  virtual int ReadLine(char* buffer, int maximum);

  // Waits for a connection (time-out and stop apply, with no limit on the tries) and accepts it;
  // the new socket is valid, blocking and without time-out. Null on failure or stop.
  std::unique_ptr<NetSocket> Accept();
  // SO_REUSEADDR, then bind on the port of the given dotted address (any address when null).
  int Bind(uint16_t port, const char* dottedIp);
  // SO_REUSEPORT: other sockets of this user that set it too may bind the same port, so that a
  // connection can leave from a port that a listener holds (a listener set so after it listens
  // still keeps other listeners out).
  int SharePort();
  int Listen(int backlog);
  // 64 KiB receive and send buffers; stores the flag and sets the handle's mode to match.
  int SetBuffers(bool blocking);
  // Only the flag and the handle's mode: the buffers stay as the system sizes them as it goes.
  int SetBlockingMode(bool blocking);
  // Sends count bytes of the file fileFd from offset, straight from the system's file cache,
  // under the wait policy. The bytes sent; fewer when the file ended (errno 0), a send failed or
  // the file could not be sent this way (errno EINVAL or ENOSYS: nothing of this call went, the
  // caller sends the bytes itself).
  int64_t SendFile(int fileFd, uint64_t offset, uint32_t count);
  // Sends each write at once instead of holding small ones back for the peer's acknowledgement
  // (for links whose writes are whole messages).
  int SetNoDelay();
  NetAddress GetSockName();
  NetAddress GetPeerName();
  int RecvFrom(void* buffer, int size, NetAddress& from);
  int SendTo(const void* data, int length, const NetAddress& to);

  bool IsValid() const { return fd_.IsValid(); }
  int Handle() const { return fd_.Get(); }
  bool IsBlocking() const { return blocking_; }
  int Timeout() const { return timeoutMs_; }
  void SetTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
  // Shuts the handle down both ways: the peer sees the link end, and every wait on it ends (a
  // link left out of step by a frame cut short). Safe from any thread.
  void ShutDown();
  // Ends every wait of the socket at once (the handle is shut down both ways) and stops it for
  // good: nothing moves over it any more. Safe from any thread; never cleared once set.
  void SetStop();
  bool IsStopped() const { return !keepRunning_.load(); }
  const NetAddress& PeerAddress() const { return peerAddress_; }
  void SetPeerAddress(const NetAddress& address) { peerAddress_ = address; }
  const NetAddress& LocalAddress() const { return localAddress_; }
  time_t Created() const { return created_; }

 protected:
  // One wait of the time-out for the socket (and extraFd, when not -1) to become ready for
  // reading (forWrite false) or writing. >0 ready, 0 expired or stopped, -1 error.
  int WaitOnce(bool forWrite, int extraFd, bool* extraReady);
  // The wait policy: up to limit + 1 waits, each expired one followed by a sleep of the time-out.
  // 1 when ready, -1 when it failed or the socket was stopped.
  int WaitReady(bool forWrite, int limit, int extraFd, bool* extraReady);
  // Sleeps on the clock; ends early when the socket is stopped.
  void SleepTimeout();
  // One transfer under the wait policy: call(flags) is tried at once (non-blocking when the socket
  // has a time-out) and waited for only while the socket is not ready. The call's result, or -1
  // when the wait failed or the socket was stopped.
  template <class Call>
  ssize_t Transfer(bool forWrite, Call call);
  // One time-out from now on the clock.
  net::Deadline TimeoutDeadline() const;
  bool Create(int type);

  platform::Clock& clock_;
  std::mutex handleLock_;  // every change of fd_, and the shutdown of a stop
  net::UniqueFd fd_;
  bool blocking_ = true;
  bool handleNonBlocking_ = false;  // SendFile set O_NONBLOCK on the handle (transfers wait on their own)
  int timeoutMs_ = 0;
  std::atomic<bool> keepRunning_{true};  // false once stopped
  NetAddress peerAddress_;
  NetAddress localAddress_;
  time_t created_ = 0;
};
