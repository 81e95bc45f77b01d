#pragma once
// The TCP connection base of the service. A connection links either by connecting out
// (Connect: connect thread, then reader and writer) or by accepting one peer (StartListen:
// accept thread, then reader and writer). The reader pushes every length frame it reads onto the
// incoming queue and raises OnEvent(3); the writer sends what owners queue, woken as soon as a
// frame is queued. The first failure of the link is reported once, through OnEvent(-1) (or
// OnEvent(1) for a failed connect).
//
// OnEvent runs on the connection's own threads; Stop joins them, so owners call Stop from a
// thread of their own, never from OnEvent.
//
// Locks: the error, incoming and outgoing locks each guard their own field and are never held
// together nor while a frame is read, written or handed to OnEvent; the thread lock guards the
// thread slots and every change of the socket's handle and is never held with another lock of
// the connection.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "service/messages/net_address.h"
#include "service/messages/net_socket.h"
#include "service/messages/rate_window.h"

// One thread of a connection: the argument (the local port of the connect thread), its running
// flag and the thread itself.
struct ThreadSlot {
  uint16_t argument = 0;
  std::atomic<bool> running{false};
  std::thread thread;
};

class FramedConnection {
 public:
  enum EventCode : int {
    kConnected = 0,
    kConnectFailed = 1,
    kAccepted = 2,
    kFrameQueued = 3,
    kError = -1,
  };
  static constexpr int kSocketTimeoutMs = 2000;
  static constexpr int kListenBacklog = 128;

  FramedConnection();
  // Owners call Stop first; the destructor stops a connection left running only as a last resort.
  virtual ~FramedConnection();
  FramedConnection(const FramedConnection&) = delete;
  FramedConnection& operator=(const FramedConnection&) = delete;

  // The base does nothing and returns 0.
  virtual int OnEvent(int code);

  // Starts the connect thread towards remote, binding localPort first when it is not 0. False
  // when the thread could not start (also after Stop, or when a connect was started before).
  bool Connect(const NetAddress& remote, uint16_t localPort);
  // Creates the socket, binds port (0: one the system picks) on bindAddress (dotted text; empty
  // means every interface), listens and starts the accept thread, which takes the first peer
  // only. False, with a console line, when the socket cannot be bound or listened on.
  bool StartListen(uint16_t port, const std::string& bindAddress);
  // Sets the socket's stop flag, joins the writer, reader, connect and accept threads, closes the
  // socket and frees both queues. The connection cannot be linked again afterwards.
  void Stop();

  // Socket buffers, blocking mode and time-out, link up; starts the reader and then the writer.
  // False after Stop or when they run already.
  bool StartThreads();
  // Takes over the handle of an accepted socket (closing the handle held before); accepted is
  // left empty. False after Stop.
  bool AdoptSocket(NetSocket& accepted);

  // Queue a frame for the writer; the buffer is handed over. Nothing happens for a null buffer
  // with length 0. QueueSend never sleeps; QueueSendLimited sleeps to keep under the send limit.
  void QueueSend(std::unique_ptr<char[]> buffer, uint32_t length);
  void QueueSendLimited(std::unique_ptr<char[]> buffer, uint32_t length);
  // Takes the oldest incoming frame (length + 1 bytes, the last one zero) and returns its length;
  // 0 with out untouched when none is queued. Sleeps to keep under the receive limit.
  uint32_t PopMessage(std::unique_ptr<char[]>& out);

  bool IsLinkUp() const { return linkUp_.load(); }
  // Empty until the first failure, then "ThreadRead", "ThreadWrite" or "ThreadConnect".
  std::string ErrorText() const;
  NetSocket& Socket() { return socket_; }
  uint16_t ListenPort() const { return listenPort_.load(); }
  const NetAddress& RemoteAddress() const { return remote_; }
  size_t IncomingCount() const;
  size_t OutgoingCount() const;
  // Waits until fewer than count frames wait for the writer, at most timeoutMs of real time (the
  // socket drains in real time); true when fewer do. Woken whenever the writer takes a frame.
  bool WaitForOutgoingBelow(size_t count, int timeoutMs);

  // Rate limits in bytes per second; 0 means no limit.
  void SetSendLimit(uint32_t bytesPerSecond) { sendWindow_.SetLimit(bytesPerSecond); }
  void SetReceiveLimit(uint32_t bytesPerSecond) { receiveWindow_.SetLimit(bytesPerSecond); }
  // Rates measured over the last closed 10-second window.
  uint32_t SendRate() const { return sendWindow_.Rate(); }
  uint32_t ReceiveRate() const { return receiveWindow_.Rate(); }
  uint64_t SendBytes() const { return sendWindow_.Bytes(); }
  // When the running send window began.
  time_t SendWindowStart() const { return sendWindow_.Start(); }
  uint64_t ReceiveBytes() const { return receiveWindow_.Bytes(); }
  time_t LastActivity() const { return lastActivity_.load(); }

 protected:
  // Records the failing thread's name when it is the first failure; true then.
  bool RecordFailure(const char* threadName);

 private:
  struct Frame {
    uint32_t length = 0;
    std::unique_ptr<char[]> data;
  };

  void ThreadRead();
  void ThreadWrite();
  void ThreadConnect();
  void ThreadAccept();
  // Starts fn in slot with its running flag set; false (flag cleared) when it cannot start.
  bool StartSlot(ThreadSlot& slot, void (FramedConnection::*fn)());
  bool OnOwnThread() const;
  void SleepForRate(int64_t seconds);
  void PushOutgoing(uint32_t length, std::unique_ptr<char[]> buffer);

  mutable std::mutex errorLock_;
  std::string errorText_;
  NetSocket socket_;
  std::atomic<uint16_t> listenPort_{0};
  std::atomic<bool> linkUp_{false};
  mutable std::mutex incomingLock_;
  mutable std::mutex outgoingLock_;
  std::condition_variable outgoingQueued_;  // a frame was queued, or the writer is to end
  std::condition_variable outgoingTaken_;   // the writer took a frame, or the link is stopping
  std::deque<Frame> incoming_;
  std::deque<Frame> outgoing_;
  RateWindow sendWindow_;
  RateWindow receiveWindow_;
  std::atomic<time_t> lastActivity_;
  std::mutex threadLock_;
  bool stopping_ = false;                // under threadLock_
  std::atomic<bool> keepRunning_{true};  // false once Stop began; ends the rate sleeps
  ThreadSlot readSlot_;
  ThreadSlot writeSlot_;
  ThreadSlot connectSlot_;
  ThreadSlot acceptSlot_;
  NetAddress remote_;
};
