#pragma once
// A datagram channel with a send queue, a send thread and a receive thread. The send side is
// connected to one peer; the receive side listens on loopback only and hands on only what comes
// from that peer, so no other program can feed it answers.

#include <netinet/in.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class CUdpChannel {
 public:
  CUdpChannel() = default;
  // Subclasses call StopSender and StopReceiver in their own destructors, before OnReceive can
  // no longer run.
  virtual ~CUdpChannel();
  CUdpChannel(const CUdpChannel&) = delete;
  CUdpChannel& operator=(const CUdpChannel&) = delete;

  // Connects a send socket (65,536-byte buffer) to the peer and starts the send thread. False
  // when the thread runs already or the socket cannot be made.
  bool StartSender(const sockaddr_in& peer);
  // Binds a receive socket (131,072-byte buffer) to 127.0.0.1 on the port of local (0: any
  // free port) and starts the receive thread. False when it runs already or binding fails.
  bool StartReceiver(const sockaddr_in& local);
  // Queues one datagram (zero bytes included); a text above 65,536 bytes is dropped when sent.
  void Send(const std::string& text);
  // End the thread and close its socket; the stop is noticed at once.
  void StopSender();
  void StopReceiver();

  // The port the receiver is bound to (host order), 0 while it does not run.
  uint16_t ReceivePort() const { return receivePort_; }

 protected:
  // Called on the receive thread with the bytes of a datagram from the peer up to its first
  // zero byte.
  virtual void OnReceive(const std::string& text) = 0;

 private:
  void SendLoop();
  void ReceiveLoop();
  bool FromPeer(const sockaddr_in& source);

  std::thread sendThread_;
  std::thread receiveThread_;
  int sendSocket_ = -1;
  int receiveSocket_ = -1;
  int wakePipe_[2] = {-1, -1};  // written to stop the receive thread's wait
  std::mutex peerMutex_;
  sockaddr_in peer_{};
  bool hasPeer_ = false;
  std::atomic<uint16_t> receivePort_{0};

  std::mutex queueMutex_;  // guards queue_ and stopSending_
  std::condition_variable queueChanged_;
  std::deque<std::string> queue_;
  bool stopSending_ = false;
};
