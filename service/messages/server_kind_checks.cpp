/*
 * Holds the checks that the hand-written message readers and packers share. A reader first calls
 * UnPackKindHead, which fills the head and leaves the reader at the body, and then compares
 * lengths with HasFixedBody or SizeFieldMatches. Failed datagram checks go through RefuseMessage,
 * whose constant false lets a caller log and return in one statement.
 */
#include "service/messages/server_kind_checks.h"

#include "common/log.h"
#include "service/messages/packed_body.h"

bool RefuseMessage(const std::string& kind, const std::string& reason) {
  LogCountedLine(kind + ": " + reason);
  return false;
}

bool UnPackKindHead(const std::string& kind, ByteReader& reader, size_t length, VornMsgHead& head, int expectedType) {
  if (!head.Read(reader)) {
    return RefuseMessage(kind, "a datagram of " + std::to_string(length) + " bytes is shorter than a head");
  }
  if (!head.HasAcceptedMagicAndVersion()) return RefuseMessage(kind, "wrong magic or version");
  if (expectedType != VORN_ANY_TYPE && head.type != expectedType) {
    return RefuseMessage(kind, "type " + std::to_string(head.type) + " is another kind's");
  }
  return true;
}

bool HasFixedBody(const std::string& kind, const VornMsgHead& head, size_t length, size_t bodySize) {
  // Both the real length and the stated one must fit: for a 4-byte body, a datagram of 20 bytes
  // whose size field says 4.
  if (length == VORN_HEAD_MSG_SIZE + bodySize && head.m_size == bodySize) return true;
  return RefuseMessage(kind, "a datagram of " + std::to_string(length) + " bytes with a size field of " +
                                 std::to_string(head.m_size) + " where the body is " + std::to_string(bodySize) +
                                 " bytes");
}

bool SizeFieldMatches(const std::string& kind, const VornMsgHead& head, size_t bodyLength) {
  if (head.m_size == bodyLength) return true;
  return RefuseMessage(kind, "the size field says " + std::to_string(head.m_size) + " bytes but the body has " +
                                 std::to_string(bodyLength));
}

size_t PackKindDatagram(const std::string& kind, VornMsgHead& head, const std::vector<uint8_t>& body, bool compressible,
                        VornMsgDatagram& out) {
  out.clear();
  // The head is not corrected to fit the body; whoever fills the record must set m_size first.
  if (body.size() != head.m_size) {
    RefuseMessage(kind, "the size field says " + std::to_string(head.m_size) + " bytes but the body has " +
                            std::to_string(body.size()) + "; not packed");
    return 0;
  }
  return PackDatagram(head, body, compressible, out);
}

// Ten digits are enough for 4294967295 and keep the sum well within 64 bits, so the comparison
// with max sees the true number. Leading zeros count towards the ten. On failure value keeps its
// old content.
bool ParseDecimal(const std::string& digits, uint32_t max, uint32_t& value) {
  if (digits.empty() || digits.size() > 10) return false;
  uint64_t number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  if (number > max) return false;
  value = static_cast<uint32_t>(number);
  return true;
}
