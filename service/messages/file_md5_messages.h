#pragma once
// ReqFileMd5 asks a peer for the digest of one of its shared files; AckFileMd5 answers with the
// digest as 32 hexadecimal digits and the path as requested. The answer carries the SID back.

#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"

struct VornMsgReqFileMd5 {
  static constexpr size_t kFixedBody = 12;  // ReqNo, Tm, SID
  VornMsgHead m_head{VORN_MSG_REQ_FILE_MD5, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  int32_t sid = 0;
  std::string path;

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};

struct VornMsgAckFileMd5 {
  static constexpr size_t kDigestField = 32;
  static constexpr size_t kFixedBody = 44;  // ReqNo, Tm, SID, FileMd5
  VornMsgHead m_head{VORN_MSG_ACK_FILE_MD5, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  int32_t sid = 0;
  std::string fileMd5;  // 32 hexadecimal digits
  std::string path;

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};
