#include "service/messages/describe_messages.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/peer_text_fields.h"

using namespace svcxml;

namespace {

bool TopBitSet(uint32_t value) { return (value & 0x80000000u) != 0; }

}  // namespace

// ---- ReqDescribe

size_t VornMsgReqDescribe::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(sid);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgReqDescribe::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 28) {
    LogLine(GBK("消息长度不对，解包ReqDescribeMsg失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_REQ_DESCRIBE) || m_head.m_size != 12) return false;
  return reader.ReadU32(reqNo) && reader.ReadI32(tm) && reader.ReadU32(sid);
}

std::string VornMsgReqDescribe::PackXML() const {
  std::string cnt = MakeFunElement("ReqDescribe");
  cnt += XmlMakeElement("SID", UIntToString(sid));
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, VORN_REQUEST_MSGTP);
}

bool VornMsgReqDescribe::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  sid = ReadUnsignedNumber(text, "SID");
  return tm >= 0 && !TopBitSet(sid);
}

// ---- AckDescribe

size_t VornMsgAckDescribe::Pack(VornMsgDatagram& out) {
  if (name.size() >= kNameField) return 0;
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(sid);
  writer.PutU16(faceImage);
  writer.PutTextField(name, kNameField);
  writer.PutText(statement);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAckDescribe::UnPack(const uint8_t* data, size_t length) {
  const std::string& shortLine = GBK("消息长度不对，解包AckReqDescribemsg失败");
  if (data == nullptr || length < VORN_HEAD_MSG_SIZE) {
    LogLine(shortLine);
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_ACK_DESCRIBE) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  // The fixed fields must all be present before the statement.
  if (reader.Remaining() < kFixedBody) {
    LogLine(shortLine);
    return false;
  }
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadU32(sid);
  reader.ReadU16(faceImage);
  reader.ReadText(kNameField, name);
  // The last byte of the name field is its terminator's place.
  if (name.size() >= kNameField) name.resize(kNameField - 1);
  statement = reader.ReadRestText();
  return true;
}

std::string VornMsgAckDescribe::PackXML() const {
  std::string cnt = XmlMakeElement("SID", UIntToString(sid));
  cnt += XmlMakeElement("Name", name);
  cnt += XmlMakeElement("FaceImage", UShortToString(faceImage));
  cnt += XmlMakeElement("Statement", statement);
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, "AckDescribe");
}

bool VornMsgAckDescribe::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  sid = ReadUnsignedNumber(text, "SID");
  name = XmlGetValue(text, "Name");
  statement = XmlGetValue(text, "Statement");
  const size_t size = kFixedBody + statement.size();
  if (size > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(size);
  if (!ReadNarrowField(text, "FaceImage", kUShortMax, faceImage)) return false;
  return tm >= 0 && !TopBitSet(sid) && name.size() < kNameField;
}
