#include "service/messages/friend_messages.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/peer_text_fields.h"

using namespace svcxml;

// ---- ReqFriend

size_t VornMsgReqFriend::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(static_cast<uint32_t>(sid));
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgReqFriend::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 28) {
    LogLine(GBK("消息长度不对，解包成reqfriendfriend失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_REQ_FRIEND)) return false;
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadI32(sid);
  return tm >= 0;
}

std::string VornMsgReqFriend::PackXML() const {
  std::string cnt = MakeFunElement("ReqFriend");
  cnt += XmlMakeElement("SID", UIntToString(static_cast<uint32_t>(sid)));
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, VORN_REQUEST_MSGTP);
}

bool VornMsgReqFriend::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  sid = ReadSignedNumber(text, "SID");
  return tm >= 0;
}

// ---- AckFriend

namespace {

bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

size_t VornMsgAckFriend::Pack(VornMsgDatagram& out) {
  if (count > kCapacity) return 0;
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU16(count);
  for (size_t i = 0; i < count; ++i) {
    const VornFriendEntry& entry = entries[i];
    writer.PutU32(entry.uid);
    writer.PutU16(entry.faceImage);
    writer.PutTextField(entry.name.substr(0, VornFriendEntry::kNameField - 1), VornFriendEntry::kNameField);
  }
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAckFriend::UnPack(const uint8_t* data, size_t length) {
  const std::string& lengthLine = GBK("消息长度不对，解包ackfriendfriend失败");
  if (data == nullptr || length < VORN_HEAD_MSG_SIZE) {
    LogLine(lengthLine);
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_ACK_FRIEND)) return false;
  if (m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    LogLine(lengthLine);
    return false;
  }
  uint16_t stated = 0;
  if (!reader.ReadU32(reqNo) || !reader.ReadI32(tm) || !reader.ReadU16(stated)) {
    LogLine(lengthLine);
    return false;
  }
  if (tm < 0) return false;
  // A count beyond the record's room, or whose entries run past the datagram, is refused.
  if (stated > kCapacity || reader.Remaining() < stated * kEntrySize) {
    LogLine(lengthLine);
    return false;
  }
  count = stated;
  for (size_t i = 0; i < count; ++i) {
    VornFriendEntry& entry = entries[i];
    reader.ReadU32(entry.uid);
    reader.ReadU16(entry.faceImage);
    reader.ReadText(VornFriendEntry::kNameField, entry.name);
    // The last byte of the name field is its terminator's place.
    if (entry.name.size() >= VornFriendEntry::kNameField) entry.name.resize(VornFriendEntry::kNameField - 1);
  }
  return true;
}

std::string VornMsgAckFriend::PackXML() const {
  std::string cnt;
  for (size_t i = 0; i < count && i < kCapacity; ++i) {
    const VornFriendEntry& entry = entries[i];
    std::string value;
    if (entry.faceImage != 0) value += XmlMakeElement("FaceImage", UShortToString(entry.faceImage));
    value += XmlMakeElement("Name", entry.name);
    cnt += XmlMakeElement(UIntToString(entry.uid), value);
  }
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, "AckFriend");
}

bool VornMsgAckFriend::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  if (tm < 0) return false;
  const std::string cnt = XmlGetValue(text, "Cnt");
  count = 0;
  std::string tag;
  std::string value;
  size_t pos = 0;
  while (XmlSplitChildren(cnt, tag, value, pos)) {
    if (tag.empty()) continue;
    if (!AllDigits(tag)) return false;
    const int32_t uid = StringToInt(tag);
    if (uid < 1 || uid > kMaxUid) continue;
    // The record holds 150 friends; later children are still checked but left out.
    if (count == kCapacity) continue;
    VornFriendEntry& entry = entries[count];
    entry.uid = static_cast<uint32_t>(uid);
    const std::string face = XmlGetValue(value, "FaceImage");
    entry.faceImage = face.empty() ? 0 : StringToUShort(face);
    entry.name = XmlGetValue(value, "Name").substr(0, VornFriendEntry::kNameField - 1);
    ++count;
  }
  m_head.m_size = static_cast<uint16_t>(kFixedBody + kEntrySize * count);
  return true;
}

// ---- AddFriend

size_t VornMsgAddFriend::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAddFriend::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_ADD_FRIEND) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  // A body too short for ReqNo and Tm is refused.
  if (!reader.ReadU32(reqNo) || !reader.ReadI32(tm)) return false;
  return tm >= 0;
}

std::string VornMsgAddFriend::PackXML() const {
  const std::string notice = "[" + UIntToPaddedString(m_head.src) + "]" + GBK(" 把您加为好友！");
  return PackEnvelopeXML(m_head, reqNo, notice, tm, "AddFriend");
}

bool VornMsgAddFriend::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  return true;
}
