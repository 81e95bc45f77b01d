#include "service/messages/server_answers.h"

#include <cstdint>
#include <vector>

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/server_kind_checks.h"

using namespace svcxml;

bool VornMsgAckCard::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 17) {
    LogLine(GBK("消息长度不对，解包成AckCardMsg失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_ANY_TYPE)) return false;
  reader.ReadU8(result);
  return result < 128;
}

std::string VornMsgAckCard::PackXML() const {
  if (result == 1) return XmlMakeElement("CardOK", "");
  if (result == 3) return XmlMakeElement("Err", "CardExpered");
  return XmlMakeElement("Err", "CardErr");
}

// The refused card reads back as 2, the one refusal value besides "expired" that is never sent
// for anything else.
bool VornMsgAckCard::UnPackXML(const std::string& text) {
  const std::string err = XmlGetValue(text, "Err");
  if (XmlFindElement(text, "CardOK")) {
    result = 1;
  } else if (err == "CardExpered") {
    result = 3;
  } else if (err == "CardErr") {
    result = 2;
  } else {
    return RefuseMessage("AckCard", "neither CardOK nor a known Err");
  }
  return true;
}

size_t VornMsgAckCard::Pack(VornMsgDatagram& out) {
  if (result >= 128) {
    out.clear();
    RefuseMessage("AckCard", "result " + std::to_string(result) + " is refused by every receiver; not packed");
    return 0;
  }
  return PackKindDatagram("AckCard", m_head, {result}, false, out);
}

bool VornMsgChangeIP::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 20) {
    LogLine(GBK("消息长度不对，解包ChangeIP失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_CHANGE_IP) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  return reader.ReadU32(ip);
}

std::string VornMsgChangeIP::PackXML() const {
  return XmlMakeElement("ChangeIP", "") + XmlMakeElement("IP", UIntToString(ip));
}

bool VornMsgChangeIP::UnPackXML(const std::string& text) {
  if (!ReadDecimalField(text, "IP", UINT32_MAX, ip)) return RefuseMessage("ChangeIP", "no IP of 32 bits");
  return true;
}

size_t VornMsgChangeIP::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter(body).PutU32(ip);
  return PackKindDatagram("ChangeIP", m_head, body, false, out);
}

bool VornMsgAckDectect::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != VORN_HEAD_MSG_SIZE) {
    LogLine(GBK("消息长度不对，解包AckDectectMsg失败"));
    return false;
  }
  ByteReader reader(data, length);
  return UnPackHead(reader, m_head, VORN_MSG_HI_ANSWER);
}

std::string VornMsgAckDectect::PackXML() const { return XmlMakeElement("HI", ""); }

// The answer carries nothing but its head.
bool VornMsgAckDectect::UnPackXML(const std::string& text) { return true; }

size_t VornMsgAckDectect::Pack(VornMsgDatagram& out) { return PackKindDatagram("HI answer", m_head, {}, false, out); }

bool VornMsgAckReqSocketAddr::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 22) return false;
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_ACK_REQ_SOCKET_ADDR)) return false;
  return reader.ReadU32(ip) && reader.ReadU16(port);
}

std::string VornMsgAckReqSocketAddr::PackXML() const {
  return XmlMakeElement("Ack_ReqSocketAddr", "") + XmlMakeElement("IP", UIntToString(ip)) +
         XmlMakeElement("Port", UShortToString(port));
}

bool VornMsgAckReqSocketAddr::UnPackXML(const std::string& text) {
  uint32_t number = 0;
  if (!ReadDecimalField(text, "IP", UINT32_MAX, ip) || !ReadDecimalField(text, "Port", UINT16_MAX, number)) {
    return RefuseMessage("Ack_ReqSocketAddr", "no IP of 32 bits and Port of 16 bits");
  }
  port = static_cast<uint16_t>(number);
  return true;
}

size_t VornMsgAckReqSocketAddr::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(ip);
  writer.PutU16(port);
  return PackKindDatagram("Ack_ReqSocketAddr", m_head, body, false, out);
}

bool VornMsgLoad::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 17) return false;
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_LOAD)) return false;
  return reader.ReadU8(load);
}

std::string VornMsgLoad::PackXML() const {
  return XmlMakeElement("HI_LOAD", "") + XmlMakeElement("Load", FormatUInt(load));
}

bool VornMsgLoad::UnPackXML(const std::string& text) {
  uint32_t number = 0;
  if (!ReadDecimalField(text, "Load", UINT8_MAX, number)) return RefuseMessage("Load", "no Load of 0 to 255");
  load = static_cast<uint8_t>(number);
  return true;
}

size_t VornMsgLoad::Pack(VornMsgDatagram& out) { return PackKindDatagram("Load", m_head, {load}, false, out); }
