#pragma once
// The TCP connection base of the service. A connection links either by connecting out
// (Connect: connect thread, then reader and writer) or by accepting one peer (StartListen:
// accept thread, then reader and writer). The reader pushes every length frame it reads onto the
// incoming queue and raises OnEvent(3); the writer sends what owners queue, woken as soon as a
// frame is queued. An owner may also send a frame on its own thread (SendFileFrameLimited,
// SendNowOrQueue): it then holds the socket alone, after every frame queued before, so frames
// keep their order and never mix. The first failure of the link is reported once, through
// OnEvent(-1) (or OnEvent(1) for a failed connect). The socket's buffers are left to the system,
// which grows them with the link's traffic.
//
// OnEvent runs on the connection's own threads; Stop joins them, so owners call Stop from a
// thread of their own, never from OnEvent.
//
// Locks: the error, incoming and outgoing locks each guard their own field and are never held
// together nor while a frame is read, written or handed to OnEvent (the outgoing lock also guards
// who holds the socket for sending: the writer or an owner's thread); the thread lock guards the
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

#include "common/critical_section.h"
#include "service/messages/frame_buffer_pool.h"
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

  // The clock dates the rate windows and the activity and times the rate pauses and the socket's
  // waits; it must outlive the connection.
  explicit FramedConnection(platform::Clock& clock);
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
  // Incoming frames that fit capacity bytes (their zero byte included) are read into buffers
  // kept for reuse (at most keep wait); call before the link comes up. Without it, or for a
  // longer frame, each frame gets a buffer of its own.
  void UseFramePool(size_t capacity, size_t keep);
  // Gives a buffer PopMessage handed out back for the next frames (freed without a pool).
  void Recycle(std::unique_ptr<char[]> frame);

  // Sends one frame on the calling thread, after every frame queued before it and with nothing
  // between its parts: its payload is head, then count bytes of the file fd from offset (sent
  // from the system's file cache, not copied through this process), then zeroTail zero bytes.
  // more: another frame follows at once, so the frame's last bytes may wait for it in the socket.
  // The send limit applies as in QueueSendLimited. False when the frame did not go whole (the file
  // ended early or could not be read, the link failed or is stopping); a frame cut short leaves
  // the link out of step, so the link is then shut down, and its reader reports the failure.
  bool SendFileFrameLimited(const void* head, uint32_t headLength, int fd, uint64_t offset, uint32_t count,
                            uint32_t zeroTail, bool more);
  // Sends the frame at once on the calling thread when nothing is queued or being sent (no hand-over
  // to the writer), else queues it; as QueueSend otherwise. A send that fails shuts the link
  // down, and its reader reports the failure.
  void SendNowOrQueue(std::unique_ptr<char[]> buffer, uint32_t length);

  bool IsLinkUp() const { return linkUp_.load(); }
  // Bytes received by the system and not yet read (0 when it cannot tell).
  size_t PendingBytes();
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

  // Rate limits in bytes per second; 0 means no limit. A changed limit counts from now.
  void SetSendLimit(uint32_t bytesPerSecond) { sendWindow_.SetLimit(bytesPerSecond, Now()); }
  void SetReceiveLimit(uint32_t bytesPerSecond) { receiveWindow_.SetLimit(bytesPerSecond, Now()); }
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
  // Wall seconds on the clock.
  time_t Now() const;
  void PushOutgoing(uint32_t length, std::unique_ptr<char[]> buffer);
  // The calling thread holds the socket for sending once every frame queued before has gone;
  // false when the link is stopping or its writer failed. ReleaseSocket hands it back.
  bool ClaimSocket();
  bool TryClaimSocket();
  void ReleaseSocket();
  // The parts of a file frame, with the socket held; false when it did not go whole.
  bool SendFileFrameHeld(const void* head, uint32_t headLength, int fd, uint64_t offset, uint32_t count,
                         uint32_t zeroTail, bool more);
  // With the socket held: sends the zeros a file frame held back for the next frame.
  bool SendHeldTail();

  platform::Clock& clock_;
  mutable std::mutex errorLock_;
  std::string errorText_;
  NetSocket socket_;
  std::atomic<uint16_t> listenPort_{0};
  std::atomic<bool> linkUp_{false};
  mutable std::mutex incomingLock_;
  mutable std::mutex outgoingLock_;
  std::condition_variable outgoingQueued_;  // a frame was queued, the socket came free, or the writer is to end
  std::condition_variable outgoingTaken_;   // the writer took or sent a frame, or the link is stopping
  std::deque<Frame> incoming_;
  std::deque<Frame> outgoing_;
  bool writerBusy_ = false;    // under outgoingLock_: the writer is sending a frame it took
  bool ownerSending_ = false;  // under outgoingLock_: an owner's thread holds the socket
  bool writerFailed_ = false;  // under outgoingLock_
  // Used only by the thread that holds the socket for sending.
  uint32_t heldZeros_ = 0;                 // the end of the last file frame, not sent yet
  std::unique_ptr<char[]> fileBuffer_;     // for a file the system cannot send itself
  std::unique_ptr<FrameBufferPool> pool_;  // set before the link comes up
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
