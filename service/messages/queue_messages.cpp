#include "service/messages/queue_messages.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/peer_text_fields.h"

using namespace svcxml;

// ---- ReqQueue

size_t VornMsgReqQueue::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU8(static_cast<uint8_t>(lev));
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgReqQueue::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != VORN_HEAD_MSG_SIZE + 9) {
    LogLine(GBK("消息长度不对，解包成QueueMsgg失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_REQ_QUEUE) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadI8(lev);
  return lev >= 0 && tm >= 0;
}

std::string VornMsgReqQueue::PackXML() const {
  std::string cnt = MakeFunElement("ReqQueue");
  cnt += XmlMakeElement("Lev", FormatUInt(lev));
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, VORN_REQUEST_MSGTP);
}

bool VornMsgReqQueue::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  if (!ReadNarrowField(text, "Lev", kSignedByteMax, lev)) return false;
  return tm >= 0;
}

// ---- AckQueue

size_t VornMsgAckQueue::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU8(static_cast<uint8_t>(queuePos));
  writer.PutU8(static_cast<uint8_t>(queueLen));
  writer.PutU32(validCode);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAckQueue::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != VORN_HEAD_MSG_SIZE + 14) {
    LogLine(GBK("消息长度不对，解包成AckQueueMsg失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_ACK_QUEUE) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadI8(queuePos);
  reader.ReadI8(queueLen);
  reader.ReadU32(validCode);
  return queuePos >= 0 && queueLen >= 0;
}

std::string VornMsgAckQueue::PackXML() const {
  std::string cnt = XmlMakeElement("QueuePos", FormatUInt(queuePos));
  cnt += XmlMakeElement("QueueLen", FormatUInt(queueLen));
  cnt += XmlMakeElement("ValidCode", UIntToString(validCode));
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, "AckQueue");
}

bool VornMsgAckQueue::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  validCode = static_cast<uint32_t>(ReadSignedNumber(text, "ValidCode"));
  if (!ReadNarrowField(text, "QueuePos", kSignedByteMax, queuePos)) return false;
  if (!ReadNarrowField(text, "QueueLen", kSignedByteMax, queueLen)) return false;
  return tm >= 0;
}
