#pragma once
// ReqFriend asks a peer for its friend list; AckFriend answers with up to 150 friends (user id,
// face picture number, name); AddFriend tells a user that the sender has added them as a friend.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "service/messages/msg_head.h"
#include "service/messages/packed_kind.h"

struct VornMsgReqFriend : VornPackedKind<VornMsgReqFriend> {
  VornMsgHead m_head{VORN_MSG_REQ_FRIEND, 12};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  int32_t sid = 0;  // the requester's number; AckFriend does not carry it back
};

// One friend of an AckFriend, 32 bytes on the wire.
struct VornFriendEntry {
  static constexpr size_t kNameField = 26;  // at most 25 bytes of name and a zero byte
  uint32_t uid = 0;
  uint16_t faceImage = 0;  // 0 for none
  std::string name;
};

struct VornMsgAckFriend {
  static constexpr size_t kCapacity = 150;
  static constexpr size_t kEntrySize = 32;
  // Friend ids that a text may name; other children are skipped.
  static constexpr int32_t kMaxUid = 30000000;
  VornMsgHead m_head{VORN_MSG_ACK_FRIEND, 0};
  uint32_t reqNo = 0;
  int32_t tm = 0;
  uint16_t count = 0;
  std::array<VornFriendEntry, kCapacity> entries{};

  size_t Pack(VornMsgDatagram& out);
  bool UnPack(const uint8_t* data, size_t length);
  std::string PackXML() const;
  bool UnPackXML(const std::string& text);
};

// The packed form carries only ReqNo and Tm; the text form adds the notice shown to the user.
struct VornMsgAddFriend : VornPackedKind<VornMsgAddFriend> {
  VornMsgHead m_head{VORN_MSG_ADD_FRIEND, 8};
  uint32_t reqNo = 0;
  int32_t tm = 0;
};
