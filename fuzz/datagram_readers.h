#pragma once
// Every packed-datagram reader of the service, for the fuzz target and for the tests that feed
// them prefixes, mutations and the seed corpus. A reader that accepts a datagram also writes its
// text, so the text writers see every accepted record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "service/messages/server_answers.h"
#include "service/messages/server_notices.h"
#include "service/messages/server_requests.h"
#include "service/messages/site_lists.h"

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
