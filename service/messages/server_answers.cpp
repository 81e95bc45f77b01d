#include "service/messages/server_answers.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"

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

bool VornMsgAckDectect::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != VORN_HEAD_MSG_SIZE) {
    LogLine(GBK("消息长度不对，解包AckDectectMsg失败"));
    return false;
  }
  ByteReader reader(data, length);
  return UnPackHead(reader, m_head, VORN_MSG_HI_ANSWER);
}

std::string VornMsgAckDectect::PackXML() const { return XmlMakeElement("HI", ""); }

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

bool VornMsgLoad::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 17) return false;
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_LOAD)) return false;
  return reader.ReadU8(load);
}

std::string VornMsgLoad::PackXML() const {
  return XmlMakeElement("HI_LOAD", "") + XmlMakeElement("Load", FormatUInt(load));
}
