#pragma once
// Every packed-datagram reader of the service, and the codec that recognises a received
// datagram, for the fuzz target and for the tests that feed them prefixes, mutations and the
// seed corpus. A reader that accepts a datagram also writes its
// text, so the text writers see every accepted record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/messages/chat_message.h"
#include "service/messages/describe_messages.h"
#include "service/messages/directory_messages.h"
#include "service/messages/file_md5_messages.h"
#include "service/messages/friend_messages.h"
#include "service/messages/passive_messages.h"
#include "service/messages/queue_messages.h"
#include "service/messages/server_answers.h"
#include "service/messages/server_notices.h"
#include "service/messages/server_requests.h"
#include "service/messages/site_lists.h"
#include "service/messages/traversal_messages.h"
#include "service/messages/datagram_codec.h"

struct DatagramReader {
  const char* kind;
  std::optional<std::string> (*read)(const uint8_t* data, size_t length);
};

// Unpacks a datagram as Kind and gives its text, or nothing when the kind refuses it.
template <class Kind>
std::optional<std::string> ReadDatagramAs(const uint8_t* data, size_t length) {
  Kind record;
  if (!record.UnPack(data, length)) return std::nullopt;
  return record.PackXML();
}

// A received datagram as the node takes it: recognised, and unpacked when packed.
inline std::optional<std::string> ReadThroughCodec(const uint8_t* data, size_t length) {
  RecognisedDatagram recognised;
  if (!RecogniseDatagram(data, length, recognised)) return std::nullopt;
  return recognised.text;
}

inline const std::vector<DatagramReader>& DatagramReaders() {
  static const std::vector<DatagramReader> readers = {
      {"Punish", ReadDatagramAs<VornMsgPunish>},
      {"UnPunish", ReadDatagramAs<VornMsgUnPunish>},
      {"AckNo", ReadDatagramAs<VornMsgAckNo>},
      {"Pushdown", ReadDatagramAs<VornMsgPushdown>},
      {"Card", ReadDatagramAs<VornMsgCard>},
      {"UserInfo", ReadDatagramAs<VornMsgUserInfo>},
      {"site requests", ReadDatagramAs<VornMsgReqSites>},
      {"ContactList", ReadDatagramAs<VornMsgContactList>},
      {"MyPort", ReadDatagramAs<VornMsgMyPort>},
      {"HI", ReadDatagramAs<VornMsgHi>},
      {"ReqSocketAddr", ReadDatagramAs<VornMsgReqSocketAddr>},
      {"HI_LOAD", ReadDatagramAs<VornMsgHiLoad>},
      {"AckCard", ReadDatagramAs<VornMsgAckCard>},
      {"InfoList", ReadDatagramAs<VornMsgAckReqSites>},
      {"StateList", ReadDatagramAs<VornMsgStateList>},
      {"ChangeIP", ReadDatagramAs<VornMsgChangeIP>},
      {"HI answer", ReadDatagramAs<VornMsgAckDectect>},
      {"Ack_ReqSocketAddr", ReadDatagramAs<VornMsgAckReqSocketAddr>},
      {"Load", ReadDatagramAs<VornMsgLoad>},
      {"ReqDescribe", ReadDatagramAs<VornMsgReqDescribe>},
      {"AckDescribe", ReadDatagramAs<VornMsgAckDescribe>},
      {"ReqDir", ReadDatagramAs<VornMsgReqDir>},
      {"AckDir", ReadDatagramAs<VornMsgAckDirecotry>},
      {"ReqFileMd5", ReadDatagramAs<VornMsgReqFileMd5>},
      {"AckFileMd5", ReadDatagramAs<VornMsgAckFileMd5>},
      {"ReqFriend", ReadDatagramAs<VornMsgReqFriend>},
      {"AckFriend", ReadDatagramAs<VornMsgAckFriend>},
      {"AddFriend", ReadDatagramAs<VornMsgAddFriend>},
      {"Chat", ReadDatagramAs<VornMsgChat>},
      {"ReqQueue", ReadDatagramAs<VornMsgReqQueue>},
      {"AckQueue", ReadDatagramAs<VornMsgAckQueue>},
      {"Passive", ReadDatagramAs<VornMsgPassive>},
      {"AckPassive", ReadDatagramAs<VornMsgAckPassive>},
      {"PassiveConn", ReadDatagramAs<VornMsgPassiveConn>},
      {"ReqTraversal", ReadDatagramAs<VornMsgReqTraversal>},
      {"ReqNatInfo", ReadDatagramAs<VornMsgReqNatInfo>},
      {"AckNatInfo", ReadDatagramAs<VornMsgAckNatInfo>},
      {"codec", ReadThroughCodec},
  };
  return readers;
}

// Hands one datagram to every reader; returns how many accepted it.
inline size_t FeedDatagramReaders(const uint8_t* data, size_t length) {
  size_t accepted = 0;
  for (const DatagramReader& reader : DatagramReaders()) {
    if (reader.read(data, length)) ++accepted;
  }
  return accepted;
}
