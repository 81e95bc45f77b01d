/*
 * Converts the message head to its 16 wire bytes and back, and screens received heads by magic,
 * version and type. Write and Read must keep the same field order and widths, since the bytes
 * carry no field marks.
 */
#include "service/messages/msg_head.h"

bool VornMsgHead::Pack(uint8_t* buffer, size_t size) const {
  if (buffer == nullptr || size != VORN_HEAD_MSG_SIZE) return false;
  std::vector<uint8_t> bytes;
  ByteWriter writer(bytes);
  Write(writer);
  // The widths in Write add up to 2+1+1+2+4+4+2 = 16, so bytes holds exactly what this loop
  // copies.
  for (size_t i = 0; i < VORN_HEAD_MSG_SIZE; ++i) buffer[i] = bytes[i];
  return true;
}

void VornMsgHead::Write(ByteWriter& writer) const {
  writer.PutU16(magic);
  writer.PutU8(version);
  writer.PutU8(type);
  writer.PutU16(flags);
  writer.PutU32(src);
  writer.PutU32(des);
  writer.PutU16(m_size);
}

bool VornMsgHead::Read(ByteReader& reader) {
  if (reader.Remaining() < VORN_HEAD_MSG_SIZE) return false;
  return reader.ReadU16(magic) && reader.ReadU8(version) && reader.ReadU8(type) && reader.ReadU16(flags) &&
         reader.ReadU32(src) && reader.ReadU32(des) && reader.ReadU16(m_size);
}

bool VornMsgHead::HasAcceptedMagicAndVersion() const {
  // A version byte of 0xFF becomes -1 and is refused.
  const int8_t signedVersion = static_cast<int8_t>(version);
  return magic == VORN_MSG_MAGIC && signedVersion >= 0 && signedVersion <= 2;
}

bool UnPackHead(ByteReader& reader, VornMsgHead& head, int expectedType) {
  if (!head.Read(reader)) return false;
  if (!head.HasAcceptedMagicAndVersion()) return false;
  return expectedType == VORN_ANY_TYPE || head.type == expectedType;
}
