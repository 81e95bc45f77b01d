#pragma once
// Kinds that travel both ways between nodes through the heartbeat server: punishment notices, the
// acknowledgement of a numbered message, and the server-pushed download. Each has all four
// conversions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

struct VornMsgPunish : VornPackedKind<VornMsgPunish> {
  VornMsgHead m_head{VORN_MSG_PUNISH, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint32_t who = 0;  // the punished user id
  uint16_t days = 0;
  uint8_t type = 0;  // 0 to 127
  std::string why;
};

struct VornMsgUnPunish : VornPackedKind<VornMsgUnPunish> {
  VornMsgHead m_head{VORN_MSG_UNPUNISH, 13};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint32_t who = 0;
  uint8_t type = 0;
};

// Acknowledges the numbered message ackNo.
struct VornMsgAckNo : VornPackedKind<VornMsgAckNo> {
  VornMsgHead m_head{VORN_MSG_ACK_NO, 4};
  uint32_t ackNo = 0;
};

// A download pushed by the server: its MD5, file name and source URLs. On the wire the three
// travel as one text, "MD5#FILENAME#url1&url2...", of at most 500 bytes.
struct VornMsgPushdown {
  static constexpr size_t kMaxText = 500;
  VornMsgHead m_head{VORN_MSG_PUSHDOWN, 0};
  uint32_t reqNo = 0;
  uint32_t peersNum = 0;
  std::string md5;
  std::string fileName;
  std::vector<std::string> urls;

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);

  // The joined text as it travels.
  std::string JoinedText() const;
};
