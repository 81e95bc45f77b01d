#include "service/messages/passive_messages.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/peer_text_fields.h"

using namespace svcxml;

namespace {

// Length first (with the kind's line), then the shared head checks and, when sizeChecked, the
// head's body size against the length.
bool UnPackFixedHead(const uint8_t* data, size_t length, size_t expected, const std::string& lengthLine,
                     ByteReader& reader, VornMsgHead& head, uint8_t type, bool sizeChecked) {
  if (data == nullptr || length != expected) {
    LogLine(lengthLine);
    return false;
  }
  if (!UnPackHead(reader, head, type)) return false;
  return !sizeChecked || head.m_size + VORN_HEAD_MSG_SIZE == length;
}

}  // namespace

// ---- Passive

size_t VornMsgPassive::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(sid);
  writer.PutU32(ip);
  writer.PutU16(port);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgPassive::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackFixedHead(data, length, 34, GBK("消息长度不对，解包成PassiveMsg失败"), reader, m_head, VORN_MSG_PASSIVE,
                       true)) {
    return false;
  }
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadU32(sid);
  reader.ReadU32(ip);
  reader.ReadU16(port);
  return true;
}

std::string VornMsgPassive::PackXML() const {
  std::string cnt = MakeFunElement("Passive");
  cnt += XmlMakeElement("SID", FormatUInt(static_cast<int32_t>(sid)));
  cnt += XmlMakeElement("IP", UIntToString(ip));
  cnt += XmlMakeElement("Port", FormatUInt(port));
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, VORN_REQUEST_MSGTP);
}

bool VornMsgPassive::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  sid = ReadUnsignedNumber(text, "SID");
  ip = static_cast<uint32_t>(ReadSignedNumber(text, "IP"));
  if (!ReadNarrowField(text, "Port", kUShortMax, port)) return false;
  return tm >= 0;
}

// ---- AckPassive

size_t VornMsgAckPassive::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(sid);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAckPassive::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackFixedHead(data, length, 20, GBK("消息长度不对，解包成AckPassiveMsg失败"), reader, m_head,
                       VORN_MSG_ACK_PASSIVE, false)) {
    return false;
  }
  return reader.ReadU32(sid);
}

std::string VornMsgAckPassive::PackXML() const {
  return XmlMakeElement("UID", UIntToString(m_head.src)) + XmlMakeElement("Cmd", "AckPassive") +
         XmlMakeElement("SID", UIntToString(sid));
}

bool VornMsgAckPassive::UnPackXML(const std::string& text) {
  m_head.src = static_cast<uint32_t>(ReadSignedNumber(text, "UID"));
  m_head.des = 0;
  sid = static_cast<uint32_t>(ReadSignedNumber(text, "SID"));
  return true;
}

// ---- PassiveConn

size_t VornMsgPassiveConn::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU16(port);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgPassiveConn::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackFixedHead(data, length, 26, GBK("消息长度不对，解包PassiveTcpConnection失败"), reader, m_head,
                       VORN_MSG_PASSIVE_CONN, true)) {
    return false;
  }
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadU16(port);
  return true;
}

std::string VornMsgPassiveConn::PackXML() const {
  std::string cnt = MakeFunElement("PassiveConn");
  cnt += XmlMakeElement("Port", FormatUInt(port));
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, VORN_REQUEST_MSGTP);
}

bool VornMsgPassiveConn::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  if (!ReadNarrowField(text, "Port", kUShortMax, port)) return false;
  return tm >= 0;
}
