#pragma once
// ReqFileMd5 asks a peer for the digest of one of its shared files; AckFileMd5 answers with the
// digest as 32 hexadecimal digits and the path as requested. The answer carries the SID back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

struct VornMsgReqFileMd5 : VornPackedKind<VornMsgReqFileMd5> {
  VornMsgHead m_head{VORN_MSG_REQ_FILE_MD5, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  int32_t sid = 0;
  std::string path;
};

struct VornMsgAckFileMd5 : VornPackedKind<VornMsgAckFileMd5> {
  static constexpr size_t kDigestField = 32;
  VornMsgHead m_head{VORN_MSG_ACK_FILE_MD5, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  int32_t sid = 0;
  std::string fileMd5;  // 32 hexadecimal digits
  std::string path;
};
