#pragma once
// Reading a peer kind's values from its tagged text: the envelope values every kind shares, and
// the numbers bound for the narrow fields of a packed body (bytes, 16-bit ports and counts). A
// number that does not fit its field refuses the text rather than being cut to its low bits, so a
// peer never receives a different number than the sender wrote.

#include <cstdint>
#include <string>

#include "service/messages/peer_envelope.h"

// Sets the head's src and des and the kind's reqNo and tm from the text's envelope.
template <typename Kind>
void TakeEnvelope(const std::string& text, Kind& kind) {
  const VornMsgEnvelope envelope = UnPackEnvelopeXML(text);
  kind.m_head.src = envelope.src;
  kind.m_head.des = envelope.des;
  kind.reqNo = envelope.reqNo;
  kind.tm = envelope.tm;
}

// Bounds of the narrow fields: a signed byte that only carries 0 to 127, a byte, a 16-bit number.
constexpr uint32_t kSignedByteMax = 127;
constexpr uint32_t kByteMax = 0xFF;
constexpr uint32_t kUShortMax = 0xFFFF;

// The value of the first element named tag, read as a decimal (an absent or empty element, or
// one without digits, reads as 0). False when the value is negative or above max; value is then
// left unchanged.
bool ReadFieldNumber(const std::string& text, const std::string& tag, uint32_t max, uint32_t& value);

template <typename Field>
bool ReadNarrowField(const std::string& text, const std::string& tag, uint32_t max, Field& field) {
  uint32_t value = 0;
  if (!ReadFieldNumber(text, tag, max, value)) return false;
  field = static_cast<Field>(value);
  return true;
}

// A decimal text of a 32-bit field: unsigned as written, or signed (a leading minus sign gives the
// negative number's pattern). Absent elements read as 0.
uint32_t ReadUnsignedNumber(const std::string& text, const std::string& tag);
int32_t ReadSignedNumber(const std::string& text, const std::string& tag);
