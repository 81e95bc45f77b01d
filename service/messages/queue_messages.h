#pragma once
// The upload-queue handshake: ReqQueue asks an uploader for a place in its queue, stating the
// requester's level; AckQueue answers with the place, the queue's length and, when the requester
// is admitted at once, the admission code it presents when it connects.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

struct VornMsgReqQueue : VornPackedKind<VornMsgReqQueue> {
  VornMsgHead m_head{VORN_MSG_REQ_QUEUE, 9};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  int8_t lev = 0;  // the requester's level, 0 to 127
};

struct VornMsgAckQueue : VornPackedKind<VornMsgAckQueue> {
  VornMsgHead m_head{VORN_MSG_ACK_QUEUE, 14};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  int8_t queuePos = 0;     // 0: admitted now; n > 0: place in the waiting line (to 127)
  int8_t queueLen = 0;     // requesters waiting (to 127)
  uint32_t validCode = 0;  // the admission code, 0 when none was given
};
