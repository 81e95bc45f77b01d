#pragma once
// The bridge's TCP link to the service's command port: one connection at a time, opened on a
// connect thread, read on a read thread that queues every length-framed payload and tells the
// owner through OnEvent, written whole by WriteFrame from any thread.
//
// Nothing goes out on a connection until the kernel has told that it is this user's: the program
// that accepted it, or the listener that will, runs as this user (common/net/local_peer.h). A port
// that another local user listens on gets neither the first frame (the cookie) nor any command;
// the attempt fails, with one line on standard error for a run of refusals of the same reason.
//
// Every wait of the link is bounded: the connection and its first frame within kConnectBoundMs,
// a silent read or a stuck write within kSilentLinkMs (platform clock), and Stop makes every
// pending wait end at once by shutting down the socket waited on (no wait looks at a flag on a
// timer, so an idle link wakes nobody).
//
// Lock order: stopLock_ first; threadsLock_ and sendLock_ are never held together; receiveLock_
// and waitFdsLock_ are taken alone.

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/net/unique_fd.h"
#include "platform/clock.h"

class BridgeConnection {
 public:
  // Event codes raised to OnEvent, on the raising thread.
  static constexpr int kEventConnected = 0;
  // One or more frames were queued (those of one read of the link).
  static constexpr int kEventFrameQueued = 3;
  static constexpr int kEventFailed = -1;

  static constexpr uint32_t kMaxFrameLength = 0x1000000;
  static constexpr int64_t kConnectBoundMs = 5000;
  static constexpr int64_t kSilentLinkMs = 515000;
  static constexpr int kSocketBufferBytes = 65536;

  // clock: the time of the connect bound and of the silent-link bound; it outlives the link.
  explicit BridgeConnection(platform::Clock& clock) : clock_(clock) {}
  // The owner stops the link (Stop) before it goes.
  virtual ~BridgeConnection() = default;
  BridgeConnection(const BridgeConnection&) = delete;
  BridgeConnection& operator=(const BridgeConnection&) = delete;

  // What happened on the link: kEventConnected, kEventFrameQueued (argument 0) or kEventFailed
  // (argument: the raising thread's id). The base does nothing.
  virtual int OnEvent(int code, int argument) { return 0; }
  // The owner's connection state; the link never calls it.
  virtual void SetState(int state) {}

  // Starts a connection attempt to address on a connect thread. Once the connection is known to
  // be this user's, firstFrame, when not empty, is written as the link's first frame before
  // anything else can be. Every attempt ends in exactly one kEventConnected or kEventFailed event.
  void StartConnect(const sockaddr_in& address, std::string firstFrame);
  // Ends every pending wait, joins the link's threads, closes the socket and drops queued frames.
  // Safe to call again, and from several threads.
  int Stop();

  // True while a connected socket is open for writing.
  bool IsOpen() const;
  // Sends the 32-bit little-endian length and the payload as one whole frame; frames of different
  // threads never interleave. False when the link is not open or the write failed.
  bool WriteFrame(const std::string& payload);
  // Sends the frames of several payloads, in order, in one write: the service reads them with one
  // wake-up. False as WriteFrame.
  bool WriteFrames(const std::vector<std::string>& payloads);

 protected:
  platform::Clock& clock_;

  // The oldest received payload (false when none). Called by the kEventFrameQueued handler.
  bool PopFrame(std::string& payload);
  // Every received payload, oldest first (empty when none). The frames of one read are queued
  // before their one kEventFrameQueued event.
  std::vector<std::string> PopFrames();
  void DiscardReceived();

 private:
  void ConnectThread(sockaddr_in address, std::string firstFrame);
  // True when the connection fd is known to be this user's; else false, told on standard error
  // unless the attempt before was refused for the same reason.
  bool TakenByOwnUser(int fd);
  void ReadThread(int fd);
  // Waits for the link and reads what it holds, up to size bytes; 0 when the link failed, closed,
  // went silent or was stopped.
  size_t ReadSome(int fd, char* buffer, size_t size);
  int ThreadId() const;

  // False from Stop until the next StartConnect: every wait of the link ends when it turns false.
  std::atomic<bool> linkRunning_{false};

  std::mutex threadsLock_;  // guards the two thread objects
  std::thread connectThread_;
  std::thread readThread_;

  mutable std::mutex sendLock_;  // guards socket_ and makes each frame write whole
  net::UniqueFd socket_;

  std::mutex receiveLock_;
  std::deque<std::string> received_;

  // The descriptors that threads of the link wait on, which Stop shuts down: the one being
  // connected, and the connected one. A descriptor leaves here before it is closed.
  std::mutex waitFdsLock_;
  int connectingFd_ = -1;
  int linkFd_ = -1;

  std::mutex stopLock_;  // one Stop at a time

  // Why the last attempt was refused a link ("" after one that was not); used by the connect
  // thread only (an attempt's thread ends before the next one starts).
  std::string lastRefusal_;
};
