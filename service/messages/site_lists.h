#pragma once
// The two user lists the heartbeat server sends: InfoList, the answer to a site request or a
// UserInfo (up to 100 site records), and StateList, the states of up to 100 users. Both may
// arrive compressed. The node reads them from datagrams and turns them into tagged text; the
// server's side reads that text back and packs it, compressed above 250 bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "service/messages/msg_head.h"

// One user of an InfoList, 48 bytes on the wire.
struct VornSiteInfo {
  static constexpr size_t kNameSize = 28;
  uint32_t uid = 0;
  std::string name;  // a zero-ended text in a 28-byte field
  uint32_t ip = 0;
  uint16_t port = 0;
  int8_t version = 0;
  uint8_t inGateway = 0;  // non-zero: the user is behind a gateway
  uint16_t level = 0;
  uint16_t state = 0;
};

struct VornMsgAckReqSites {
  static constexpr size_t kCapacity = 100;
  static constexpr size_t kSiteSize = 48;
  VornMsgHead m_head{VORN_MSG_INFO_LIST, 0};
  uint32_t onlineNum = 0;
  uint32_t onlineClientNum = 0;
  std::vector<VornSiteInfo> sites;

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};

struct VornUserState {
  uint32_t uid = 0;
  int8_t state = 0;  // the first byte of a 4-byte field
};

struct VornMsgStateList {
  static constexpr size_t kCapacity = 100;
  static constexpr size_t kEntrySize = 8;
  VornMsgHead m_head{VORN_MSG_STATE_LIST, 0, 0};
  std::vector<VornUserState> entries;

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};
