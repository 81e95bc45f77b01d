#pragma once
// A NetSocket whose pending receive another thread can end: Interrupt() makes the receive (or the
// next one, when none is pending) return -9999 without reading the socket. The wake-up travels
// through an eventfd watched together with the socket.

#include "common/net/unique_fd.h"
#include "service/messages/net_socket.h"

class InterruptibleSocket : public NetSocket {
 public:
  explicit InterruptibleSocket(platform::Clock& clock);

  // Wait policy over the socket and the wake-up together; -9999 when woken, else one recv.
  int Receive(void* buffer, int size) override;
  // As NetSocket::ReadLine, each byte's wait also watching the wake-up (-9999), with up to 101
  // waits per byte; a failed recv gives -1.
  int ReadLine(char* buffer, int maximum) override;

  // Safe from any thread; does not wait for the receiver.
  void Interrupt();
  // Drops a wake-up that no receive took; true when one was pending. An owner that serves one job
  // after another calls it before the next job, so a wake-up meant for the last one does not end it.
  bool ClearInterrupt() { return TakeWake(); }

 private:
  // Waits for the socket or the wake-up: 1 socket ready, kInterrupted when woken, -1 failed.
  int WaitSocketOrWake(int limit);
  bool TakeWake();

  net::UniqueFd wake_;
};
