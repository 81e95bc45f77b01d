#include "service/messages/traversal_messages.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/peer_text_fields.h"

using namespace svcxml;

namespace {

void WriteNatFields(ByteWriter& writer, const VornNatFields& nat) {
  writer.PutU32(nat.gateIp);
  writer.PutU32(nat.publicIp);
  writer.PutU16(nat.publicPort);
  writer.PutU32(nat.privateIp);
  writer.PutU16(nat.privatePort);
  writer.PutU8(nat.filter);
  writer.PutU8(nat.portMap);
}

bool ReadNatFields(ByteReader& reader, VornNatFields& nat) {
  return reader.ReadU32(nat.gateIp) && reader.ReadU32(nat.publicIp) && reader.ReadU16(nat.publicPort) &&
         reader.ReadU32(nat.privateIp) && reader.ReadU16(nat.privatePort) && reader.ReadU8(nat.filter) &&
         reader.ReadU8(nat.portMap);
}

std::string NumberElement(const std::string& tag, uint32_t value) {
  return XmlMakeElement(tag, FormatUInt(static_cast<int32_t>(value)));
}

std::string NatFieldsXML(const VornNatFields& nat) {
  std::string text = NumberElement("GateIP", nat.gateIp);
  text += NumberElement("PublicIP", nat.publicIp);
  text += NumberElement("PublicPort", nat.publicPort);
  text += NumberElement("PrivateIP", nat.privateIp);
  text += NumberElement("PrivatePort", nat.privatePort);
  text += NumberElement("Filter", nat.filter);
  text += NumberElement("PortMap", nat.portMap);
  return text;
}

// Addresses take the full 32-bit range; ports, classes are refused when they do not fit.
bool NatFieldsFromXML(const std::string& text, VornNatFields& nat) {
  nat.gateIp = static_cast<uint32_t>(ReadSignedNumber(text, "GateIP"));
  nat.publicIp = static_cast<uint32_t>(ReadSignedNumber(text, "PublicIP"));
  nat.privateIp = static_cast<uint32_t>(ReadSignedNumber(text, "PrivateIP"));
  return ReadNarrowField(text, "PublicPort", kUShortMax, nat.publicPort) &&
         ReadNarrowField(text, "PrivatePort", kUShortMax, nat.privatePort) &&
         ReadNarrowField(text, "Filter", kByteMax, nat.filter) &&
         ReadNarrowField(text, "PortMap", kByteMax, nat.portMap);
}

// The kinds whose datagrams may be longer than their layout: a length below 24 is reported with
// the kind's line, and so is one that ends before the last field (nothing is read past the end).
bool UnPackNatHead(const uint8_t* data, size_t length, size_t fullLength, const std::string& lengthLine,
                   ByteReader& reader, VornMsgHead& head, uint8_t type) {
  if (data == nullptr || length < 24) {
    LogLine(lengthLine);
    return false;
  }
  if (!UnPackHead(reader, head, type)) return false;
  if (length < fullLength) {
    LogLine(lengthLine);
    return false;
  }
  return true;
}

}  // namespace

// ---- ReqTraversal

size_t VornMsgReqTraversal::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  WriteNatFields(writer, nat);
  writer.PutU16(upnp);
  writer.PutU8(reuse);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgReqTraversal::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackNatHead(data, length, 45, GBK("ReqTraversal消息长度不对"), reader, m_head, VORN_MSG_REQ_TRAVERSAL)) {
    return false;
  }
  return reader.ReadU32(reqNo) && reader.ReadI32(tm) && ReadNatFields(reader, nat) && reader.ReadU16(upnp) &&
         reader.ReadU8(reuse);
}

std::string VornMsgReqTraversal::PackXML() const {
  std::string cnt = MakeFunElement("ReqTraversal");
  cnt += NatFieldsXML(nat);
  cnt += NumberElement("UPnP", upnp);
  cnt += NumberElement("Reuse", reuse);
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, VORN_REQUEST_MSGTP);
}

bool VornMsgReqTraversal::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  return NatFieldsFromXML(text, nat) && ReadNarrowField(text, "UPnP", kUShortMax, upnp) &&
         ReadNarrowField(text, "Reuse", kByteMax, reuse);
}

// ---- ReqNatInfo

size_t VornMsgReqNatInfo::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgReqNatInfo::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 24) {
    LogLine(GBK("消息长度不对，解包ReqNatInfo失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_REQ_NAT_INFO) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  return reader.ReadU32(reqNo) && reader.ReadI32(tm);
}

std::string VornMsgReqNatInfo::PackXML() const {
  return PackEnvelopeXML(m_head, reqNo, MakeFunElement("ReqNatInfo"), tm, VORN_REQUEST_MSGTP);
}

bool VornMsgReqNatInfo::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  return tm >= 0;
}

// ---- AckNatInfo

size_t VornMsgAckNatInfo::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  WriteNatFields(writer, nat);
  writer.PutU8(upnp);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAckNatInfo::UnPack(const uint8_t* data, size_t length) {
  ByteReader reader(data, length);
  if (!UnPackNatHead(data, length, 43, GBK("AckNatInfo消息长度不对"), reader, m_head, VORN_MSG_ACK_NAT_INFO)) {
    return false;
  }
  return reader.ReadU32(reqNo) && reader.ReadI32(tm) && ReadNatFields(reader, nat) && reader.ReadU8(upnp);
}

std::string VornMsgAckNatInfo::PackXML() const {
  return PackEnvelopeXML(m_head, reqNo, NatFieldsXML(nat) + NumberElement("UPnP", upnp), tm, "AckNatInfo");
}

bool VornMsgAckNatInfo::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  return NatFieldsFromXML(text, nat) && ReadNarrowField(text, "UPnP", kByteMax, upnp);
}
