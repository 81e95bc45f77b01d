#pragma once
// Short answers and notices the heartbeat server sends to the peer node: the verdict on the
// heartbeat's ticket, a changed public address, the HI answer, the node's address as the server
// sees it, and the server's load. Each is read from a datagram (UnPack) and turned into its
// tagged text (PackXML); the node never sends them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"

// The verdict on a heartbeat's ticket: 1 accepted, 3 expired, anything else refused.
struct VornMsgAckCard {
  VornMsgHead m_head{VORN_MSG_ACK_CARD, 1};
  uint8_t result = 0;

  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
};

// The node's new public address.
struct VornMsgChangeIP {
  VornMsgHead m_head{VORN_MSG_CHANGE_IP, 4};
  uint32_t ip = 0;

  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
};

// The answer to HI: a bare head.
struct VornMsgAckDectect {
  VornMsgHead m_head{VORN_MSG_HI_ANSWER, 0};

  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
};

// The node's address and port as the server sees them.
struct VornMsgAckReqSocketAddr {
  VornMsgHead m_head{VORN_MSG_ACK_REQ_SOCKET_ADDR, 6};
  uint32_t ip = 0;
  uint16_t port = 0;

  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
};

// The server's load figure, the answer to HI_LOAD.
struct VornMsgLoad {
  VornMsgHead m_head{VORN_MSG_LOAD, 0};
  uint8_t load = 0;

  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
};
