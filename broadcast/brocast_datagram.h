#pragma once
// The broadcast protocol's datagrams. A payload is the text codec's Base64 form of a plaintext,
// sent without a zero byte; the plaintext is the marker followed by tagged elements (values not
// escaped):
//   log-in, keep-alive, log-out (to the server): TYPE = LOGINMSG / ONLINEMSG / LOGOUTMSG, UID, VERSION
//   version question (to a peer):  PEERMSGTYPE = GETVERSION, UID, SID
//   version answer (back):         PEERMSGTYPE = MYVERSION, UID, VERSION, LEVEL, IP, NICKNAME, SID
//   server broadcast (to users):   any elements; the desktop program reads MSGTYPE and MSGVALUE
// SID names the window that asked, and travels back unchanged.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/text_codec.h"

// The 14 characters that begin every plaintext; receivers look for them anywhere in it.
extern const char kBrocastMarker[];

// Largest payload taken; a longer datagram is dropped.
constexpr size_t kMaxBrocastPayload = 2047;

// Who this program says it is.
struct BrocastIdentity {
  uint32_t uid = 0;
  std::string nickname;
  std::string ip;
  int32_t level = 0;
  std::string version;
};

std::string EncodeBrocast(const TextCodec& codec, const std::string& plaintext);
// The plaintext of a received payload (taken up to its first zero byte); nothing when it is too
// long, does not decode or lacks the marker.
std::optional<std::string> DecodeBrocast(const TextCodec& codec, const char* data, size_t length);

// "LOGINMSG", "ONLINEMSG" or "LOGOUTMSG".
std::string BrocastServerMessage(const std::string& type, uint32_t uid, const std::string& version);
std::string BrocastVersionQuestion(uint32_t uid, uint32_t sid);
std::string BrocastVersionAnswer(const BrocastIdentity& self, const std::string& sid);
std::string BrocastServerBroadcast(const std::string& msgType, const std::string& msgValue);
