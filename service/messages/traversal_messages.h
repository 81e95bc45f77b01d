#pragma once
// NAT traversal between two peers: ReqTraversal gives the peer the sender's NAT record and asks it
// to open a TCP connection through the sender's NAT; ReqNatInfo asks a peer for its NAT record;
// AckNatInfo answers with it. Addresses are 32-bit numbers whose most significant byte is the
// first number of the dotted form.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

// The part of a NAT record that ReqTraversal and AckNatInfo carry, in their body order.
struct VornNatFields {
  uint32_t gateIp = 0;
  uint32_t publicIp = 0;
  uint16_t publicPort = 0;
  uint32_t privateIp = 0;
  uint16_t privatePort = 0;
  uint8_t filter = 0;   // 1 NT_NO_FILTER, 2 NT_AS_FILTER, 3 NT_PS_FILTER
  uint8_t portMap = 0;  // 1 NT_PUBLIC, 2 NT_CONE, 3 NT_AS_SYMM, 4 NT_PS_SYMM
};

struct VornMsgReqTraversal : VornPackedKind<VornMsgReqTraversal> {
  VornMsgHead m_head{VORN_MSG_REQ_TRAVERSAL, 29};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  VornNatFields nat;
  uint16_t upnp = 0;  // external port of a UPnP mapping made for this connection, 0 when none
  uint8_t reuse = 0;  // non-zero (with upnp 0): the receiver binds its own peer port
};

struct VornMsgReqNatInfo : VornPackedKind<VornMsgReqNatInfo> {
  VornMsgHead m_head{VORN_MSG_REQ_NAT_INFO, 8};
  uint32_t reqNo = 0;
  int32_t tm = 0;
};

struct VornMsgAckNatInfo : VornPackedKind<VornMsgAckNatInfo> {
  VornMsgHead m_head{VORN_MSG_ACK_NAT_INFO, 27};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  VornNatFields nat;
  uint8_t upnp = 0;  // 1 when the sender holds a UPnP mapping of its peer port
};
