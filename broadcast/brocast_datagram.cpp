/*
 * Builds and reads the broadcast plaintexts. The builders join the marker and tagged elements into
 * plain text; EncodeBrocast is a separate step before sending, and DecodeBrocast undoes it on
 * receipt.
 */
#include "broadcast/brocast_datagram.h"

#include <cstring>

#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"

using namespace uixml;

const char kBrocastMarker[] = "VornBrocast-v1";
// One is taken off for the terminating zero that sizeof counts.
static_assert(sizeof kBrocastMarker - 1 == 14);

std::string EncodeBrocast(const TextCodec& codec, const std::string& plaintext) { return codec.Encode(plaintext); }

std::optional<std::string> DecodeBrocast(const TextCodec& codec, const char* data, size_t length) {
  if (length == 0 || length > kMaxBrocastPayload) return std::nullopt;
  const void* zero = std::memchr(data, 0, length);
  // With a zero byte at index 12 of 20, only the first 12 bytes are decoded; without one, the
  // whole payload is.
  const size_t textLength = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : length;
  std::string plaintext = codec.Decode(std::string(data, textLength));
  // The marker is the one sign checked here that decoding gave a real plaintext.
  if (plaintext.find(kBrocastMarker) == std::string::npos) return std::nullopt;
  return plaintext;
}

std::string BrocastServerMessage(const std::string& type, uint32_t uid, const std::string& version) {
  return kBrocastMarker + XmlMakeElement("TYPE", type) + XmlMakeElement("UID", UIntToString(uid)) +
         XmlMakeElement("VERSION", version);
}

std::string BrocastVersionQuestion(uint32_t uid, uint32_t sid) {
  return kBrocastMarker + XmlMakeElement("PEERMSGTYPE", "GETVERSION") + XmlMakeElement("UID", UIntToString(uid)) +
         XmlMakeElement("SID", UIntToString(sid));
}

// The sid stays text, so the asker gets back exactly what it sent.
std::string BrocastVersionAnswer(const BrocastIdentity& self, const std::string& sid) {
  return kBrocastMarker + XmlMakeElement("PEERMSGTYPE", "MYVERSION") + XmlMakeElement("UID", UIntToString(self.uid)) +
         XmlMakeElement("VERSION", self.version) + XmlMakeElement("LEVEL", IntToString(self.level)) +
         XmlMakeElement("IP", self.ip) + XmlMakeElement("NICKNAME", self.nickname) + XmlMakeElement("SID", sid);
}

std::string BrocastServerBroadcast(const std::string& msgType, const std::string& msgValue) {
  return kBrocastMarker + XmlMakeElement("MSGTYPE", msgType) + XmlMakeElement("MSGVALUE", msgValue);
}
