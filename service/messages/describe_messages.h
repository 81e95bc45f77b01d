#pragma once
// ReqDescribe asks a peer for its user's self-description; AckDescribe answers with the face
// picture number, the name and the statement. The answer carries the request's SID back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

struct VornMsgReqDescribe : VornPackedKind<VornMsgReqDescribe> {
  VornMsgHead m_head{VORN_MSG_REQ_DESCRIBE, 12};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint32_t sid = 0;  // the requester's answer number
};

struct VornMsgAckDescribe : VornPackedKind<VornMsgAckDescribe> {
  static constexpr size_t kNameField = 25;  // at most 24 bytes of name and a zero byte
  VornMsgHead m_head{VORN_MSG_ACK_DESCRIBE, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint32_t sid = 0;
  uint16_t faceImage = 0;
  std::string name;
  std::string statement;
};
