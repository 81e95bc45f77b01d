#include "service/messages/file_md5_messages.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/peer_text_fields.h"

using namespace svcxml;

// ---- ReqFileMd5

size_t VornMsgReqFileMd5::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(static_cast<uint32_t>(sid));
  writer.PutText(path);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgReqFileMd5::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length < 28) {
    LogLine(GBK("ReqFileMd5消息长度不够"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_REQ_FILE_MD5) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadI32(sid);
  path = reader.ReadRestText();
  m_head.m_size = static_cast<uint16_t>(kFixedBody + path.size());
  return tm >= 0;
}

std::string VornMsgReqFileMd5::PackXML() const {
  std::string cnt = MakeFunElement("ReqFileMd5");
  cnt += XmlMakeElement("SID", UIntToString(static_cast<uint32_t>(sid)));
  cnt += XmlMakeElement("Path", path);
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, VORN_REQUEST_MSGTP);
}

bool VornMsgReqFileMd5::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  sid = ReadSignedNumber(text, "SID");
  path = XmlGetValue(text, "Path");
  const size_t size = kFixedBody + path.size();
  if (size > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(size);
  return tm >= 0;
}

// ---- AckFileMd5

size_t VornMsgAckFileMd5::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(static_cast<uint32_t>(sid));
  writer.PutTextField(fileMd5, kDigestField);
  writer.PutText(path);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAckFileMd5::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length < 60) {
    LogLine(GBK("AckFileMd5Msg消息长度不够"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_ACK_FILE_MD5) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadI32(sid);
  reader.ReadText(kDigestField, fileMd5);
  path = reader.ReadRestText();
  return sid >= 0 && tm >= 0;
}

std::string VornMsgAckFileMd5::PackXML() const {
  std::string cnt = XmlMakeElement("SID", UIntToString(static_cast<uint32_t>(sid)));
  cnt += XmlMakeElement("Path", path);
  cnt += XmlMakeElement("FileMd5", fileMd5);
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, "AckFileMd5");
}

bool VornMsgAckFileMd5::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  sid = ReadSignedNumber(text, "SID");
  fileMd5 = XmlGetValue(text, "FileMd5");
  path = XmlGetValue(text, "Path");
  const size_t size = kFixedBody + path.size();
  if (size > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(size);
  return sid >= 0 && fileMd5.size() == kDigestField;
}
