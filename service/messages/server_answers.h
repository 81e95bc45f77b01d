#pragma once
// Short answers and notices the heartbeat server sends to the peer node: the verdict on the
// heartbeat's ticket, a changed public address, the HI answer, the node's address as the server
// sees it, and the server's load. The node reads them from datagrams (UnPack) and turns them into
// their tagged text (PackXML); the server's side reads that text back (UnPackXML) and packs it
// (Pack).

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

// The verdict on a heartbeat's ticket: 1 accepted, 3 expired, anything else refused.
struct VornMsgAckCard {
  VornMsgHead m_head{VORN_MSG_ACK_CARD, 1};
  uint8_t result = 0;

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};

// The node's new public address.
struct VornMsgChangeIP : VornPackedKind<VornMsgChangeIP> {
  VornMsgHead m_head{VORN_MSG_CHANGE_IP, 4};
  uint32_t ip = 0;
};

// The answer to HI: a bare head.
struct VornMsgAckDectect : VornPackedKind<VornMsgAckDectect> {
  VornMsgHead m_head{VORN_MSG_HI_ANSWER, 0};
};

// The node's address and port as the server sees them.
struct VornMsgAckReqSocketAddr : VornPackedKind<VornMsgAckReqSocketAddr> {
  VornMsgHead m_head{VORN_MSG_ACK_REQ_SOCKET_ADDR, 6};
  uint32_t ip = 0;
  uint16_t port = 0;
};

// The server's load figure, the answer to HI_LOAD. Its one-byte body is counted in m_size, so
// that a packed Load tells its true body size (receivers do not look at it).
struct VornMsgLoad : VornPackedKind<VornMsgLoad> {
  VornMsgHead m_head{VORN_MSG_LOAD, 1};
  uint8_t load = 0;
};
