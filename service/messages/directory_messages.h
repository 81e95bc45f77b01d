#pragma once
// ReqDir asks a peer for the listing of one of its shared folders; AckDir answers with the
// listing text (compressed on the wire when the body is above 250 bytes). The answer carries the
// request's SID back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

struct VornMsgReqDir : VornPackedKind<VornMsgReqDir> {
  VornMsgHead m_head{VORN_MSG_REQ_DIR, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  int32_t sid = 0;
  uint8_t recursive = 0;  // 1: the folder with its subfolders
  std::string path;
};

// The class name keeps the system's own spelling.
struct VornMsgAckDirecotry : VornPackedKind<VornMsgAckDirecotry> {
  VornMsgHead m_head{VORN_MSG_ACK_DIR, 19};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint32_t sid = 0;
  uint8_t recursive = 0;
  uint16_t total = 0;  // the listing's entry count, as the answering side gives it
  std::string localPath;
  std::string path;
  std::string dirList;  // the listing, carried as an opaque text
};
