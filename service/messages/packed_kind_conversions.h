/*
 * Converts a record to and from its datagram and text forms by walking the kind's field table.
 * Packing builds the body from the fields and then applies the kind's rules; unpacking applies the
 * rules first and reads the fields from the accepted body. Both readers fill the record in place
 * and check signs last, so a refused record may hold partly read values. Hooks are detected at
 * compile time, and a table without them needs no stubs.
 */
#pragma once
// The four conversions of a table-driven kind (packed_kind.h). Included by the .cpp file that
// defines the kind's table, which then instantiates them:
//   template struct VornPackedKind<VornMsgReqDir>;

#include "service/messages/field_codec.h"
#include "service/messages/packed_kind.h"

template <class Kind>
struct VornKindFields {
  static constexpr VornFields<Kind> kAll = VornKindTable<Kind>::kFields;
  static_assert(FieldsLaidOut(kAll, VORN_HEAD_MSG_SIZE), "fixed fields overlap, or a rest text is not last");
};

template <class Kind>
size_t VornPackedKind<Kind>::Pack(VornMsgDatagram& out) {
  Kind& kind = static_cast<Kind&>(*this);
  out.clear();
  std::vector<uint8_t> body;
  // Field offsets count from the start of the datagram, so the head size is passed as the base:
  // offset 24 is byte 8 of the body.
  if (!PutFields(kind, VornKindFields<Kind>::kAll, VORN_HEAD_MSG_SIZE, body)) return 0;
  return PackKindBody(VornKindTable<Kind>::kRules, kind.m_head, body, out);
}

template <class Kind>
bool VornPackedKind<Kind>::UnPack(const uint8_t* data, size_t length) {
  using Table = VornKindTable<Kind>;
  constexpr VornFields<Kind> fields = VornKindFields<Kind>::kAll;
  Kind& kind = static_cast<Kind&>(*this);
  std::vector<uint8_t> body;
  if (!UnPackKindBody(Table::kRules, FixedSize(fields, VORN_HEAD_MSG_SIZE), data, length, kind.m_head, body)) {
    return false;
  }
  ByteReader reader(body.data(), body.size());
  if (!ReadFields(kind, fields, VORN_HEAD_MSG_SIZE, reader)) return RefuseWithLine(Table::kRules.lengthLine);
  if (!FieldsNonNegative(kind, fields, kPackedNonNegative)) return false;
  // Runs only after every check has passed, and receives the datagram's length, not that of an
  // inflated body.
  if constexpr (requires { Table::AfterUnPack(kind, length); }) Table::AfterUnPack(kind, length);
  return true;
}

template <class Kind>
std::string VornPackedKind<Kind>::PackXML() const {
  using Table = VornKindTable<Kind>;
  const Kind& kind = static_cast<const Kind&>(*this);
  std::string cnt = FieldsXML(kind, VornKindFields<Kind>::kAll);
  if constexpr (requires { Table::CntText(kind); }) cnt += Table::CntText(kind);
  // A kind without reqNo and tm, such as AckPassive, cannot fill an envelope, so its text is the
  // fields' elements alone.
  if constexpr (requires { kind.reqNo + kind.tm; }) {
    return PackKindXML(Table::kRules, kind.m_head, kind.reqNo, kind.tm, cnt);
  } else {
    return cnt;
  }
}

template <class Kind>
bool VornPackedKind<Kind>::UnPackXML(const std::string& text) {
  using Table = VornKindTable<Kind>;
  constexpr VornFields<Kind> fields = VornKindFields<Kind>::kAll;
  Kind& kind = static_cast<Kind&>(*this);
  // Starting afresh restores the head's default type and keeps values of an earlier use from
  // surviving.
  kind = Kind{};
  if constexpr (requires { Table::AcceptsText(text); }) {
    if (!Table::AcceptsText(text)) return false;
  }
  const bool read = FieldsFromXML(kind, fields, text);
  const size_t size = FieldsBodySize(kind, fields, VORN_HEAD_MSG_SIZE);
  // The bound is tested on the full size before the cast to 16 bits, and an oversized body is
  // refused without the kind's text refusal.
  if (size > VORN_MAX_BODY_SIZE) return false;
  kind.m_head.m_size = static_cast<uint16_t>(size);
  if (!read) return RefuseText(Table::kRules);
  return FieldsNonNegative(kind, fields, kTextNonNegative);
}
