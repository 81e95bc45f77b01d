#pragma once
// Finding a direct path to a peer: Passive asks the peer to send an AckPassive straight to the
// given address; AckPassive answers it, echoing the attempt's SID; PassiveConn asks the peer to
// open a TCP connection back to the sender at the given port. Addresses are 32-bit numbers whose
// most significant byte is the first number of the dotted form.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

struct VornMsgPassive : VornPackedKind<VornMsgPassive> {
  VornMsgHead m_head{VORN_MSG_PASSIVE, 18};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint32_t sid = 0;  // the sender's attempt number
  uint32_t ip = 0;   // where the AckPassive is to go
  uint16_t port = 0;
};

// The one peer kind without the envelope: neither ReqNo nor Tm, and a text of three elements.
struct VornMsgAckPassive : VornPackedKind<VornMsgAckPassive> {
  VornMsgHead m_head{VORN_MSG_ACK_PASSIVE, 4};
  uint32_t sid = 0;
};

struct VornMsgPassiveConn : VornPackedKind<VornMsgPassiveConn> {
  VornMsgHead m_head{VORN_MSG_PASSIVE_CONN, 10};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint16_t port = 0;  // the TCP port on which the sender waits
};
