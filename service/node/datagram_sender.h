#pragma once
// Sending on the node's UDP socket. Every send, from any thread, holds the node's send lock
// around the single socket call; packing happens before the lock is taken.
//
// The socket is reached through DatagramSink, so the sender works (and is tested) without the
// node: the node gives it its UDP socket and its send lock.

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// The node's UDP socket as the sender sees it.
class DatagramSink {
 public:
  virtual ~DatagramSink() = default;
  // Sends one datagram to an IPv4 address; the socket's result: the bytes sent, or -1.
  virtual int SendTo(const sockaddr_in& to, const uint8_t* data, size_t length) = 0;
};

class DatagramSender {
 public:
  DatagramSender(DatagramSink& socket, std::mutex& sendLock) : socket_(socket), sendLock_(sendLock) {}

  // Sends a message text: packed into its kind's datagram when packed is set (a text that packs
  // to nothing is not sent), else its bytes as they are, without a terminating zero.
  void SendDatagram(const sockaddr_in& to, const std::string& text, bool packed);

  // Sends bytes as they are (the NAT checker's probes); the socket's result.
  int SendRaw(const sockaddr_in& to, const uint8_t* data, size_t length);

 private:
  DatagramSink& socket_;
  std::mutex& sendLock_;
};
