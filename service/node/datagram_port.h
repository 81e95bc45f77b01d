#pragma once
// The node's UDP socket as the NAT checker sends on it: bytes as they are, under the node's send
// lock.

#include <cstddef>
#include <cstdint>

#include "service/messages/net_address.h"

class DatagramPort {
 public:
  virtual ~DatagramPort() = default;
  // Sends one datagram; the socket's result: the bytes sent, or -1.
  virtual int SendRaw(const NetAddress& to, const uint8_t* data, size_t length) = 0;
};
