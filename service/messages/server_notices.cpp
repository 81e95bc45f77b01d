#include "service/messages/server_notices.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"

using namespace svcxml;

namespace {

uint32_t ReadUInt(const std::string& text, const std::string& tag) {
  return static_cast<uint32_t>(StringToUInt(XmlGetValue(text, tag)));
}

uint32_t ReadInt(const std::string& text, const std::string& tag) {
  return static_cast<uint32_t>(StringToInt(XmlGetValue(text, tag)));
}

// A byte that the texts carry as a signed number: 200 is written as 2^32 - 56.
std::string SignedByteText(uint8_t value) { return FormatUInt(static_cast<int8_t>(value)); }

// Reads the head and the body of a kind that reports an empty datagram and a wrong type with its
// own lines.
bool UnPackReportedBody(const uint8_t* data, size_t length, VornMsgHead& head, uint8_t type,
                        const std::string& shortLine, const std::string& typeLine, std::vector<uint8_t>& body) {
  if (data == nullptr || length == 0) {
    LogLine(GBK("传入buf为空"));
    return false;
  }
  ByteReader reader(data, length);
  if (!head.Read(reader)) {
    LogLine(shortLine);
    return false;
  }
  if (!head.HasAcceptedMagicAndVersion()) return false;
  if (head.type != type) {
    LogLine(typeLine);
    return false;
  }
  return UnPackBody(head, reader, body);
}

}  // namespace

// ---- Punish

size_t VornMsgPunish::Pack(VornMsgDatagram& out) {
  if (m_head.m_size != 15 + why.size()) return 0;
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(who);
  writer.PutU16(days);
  writer.PutU8(type);
  writer.PutText(why);
  return PackDatagram(m_head, body, true, out);
}

bool VornMsgPunish::UnPack(const uint8_t* data, size_t length) {
  const std::string& shortLine = GBK("消息长度不够，解包成punishMsg对象失败");
  std::vector<uint8_t> body;
  if (!UnPackReportedBody(data, length, m_head, VORN_MSG_PUNISH, shortLine, GBK("解包出punishMsg消息的类型错误"),
                          body)) {
    return false;
  }
  ByteReader fields(body.data(), body.size());
  if (!fields.ReadU32(reqNo) || !fields.ReadI32(tm) || !fields.ReadU32(who) || !fields.ReadU16(days) ||
      !fields.ReadU8(type)) {
    LogLine(shortLine);
    return false;
  }
  why = fields.ReadRestText();
  return true;
}

std::string VornMsgPunish::PackXML() const {
  std::string cnt = XmlMakeElement("ReqNo", UIntToString(reqNo));
  cnt += XmlMakeElement("who", UIntToString(who));
  cnt += XmlMakeElement("type", SignedByteText(type));
  cnt += XmlMakeElement("days", FormatUInt(days));
  cnt += XmlMakeElement("why", why);
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, "Punish");
}

bool VornMsgPunish::UnPackXML(const std::string& text) {
  const VornMsgEnvelope envelope = UnPackEnvelopeXML(text);
  m_head.src = envelope.src;
  m_head.des = envelope.des;
  reqNo = envelope.reqNo;
  tm = envelope.tm;
  who = ReadInt(text, "who");
  type = static_cast<uint8_t>(ReadUInt(text, "type"));
  days = static_cast<uint16_t>(ReadUInt(text, "days"));
  why = XmlGetValue(text, "why");
  if (type >= 128 || 15 + why.size() > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(15 + why.size());
  return true;
}

// ---- UnPunish

size_t VornMsgUnPunish::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(who);
  writer.PutU8(type);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgUnPunish::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 29) return false;
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_UNPUNISH) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadU32(who);
  reader.ReadU8(type);
  return tm >= 0 && type < 128;
}

std::string VornMsgUnPunish::PackXML() const {
  std::string cnt = XmlMakeElement("ReqNo", UIntToString(reqNo));
  cnt += XmlMakeElement("who", UIntToString(who));
  cnt += XmlMakeElement("type", SignedByteText(type));
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, "UnPunish");
}

bool VornMsgUnPunish::UnPackXML(const std::string& text) {
  const VornMsgEnvelope envelope = UnPackEnvelopeXML(text);
  m_head.src = envelope.src;
  m_head.des = envelope.des;
  reqNo = envelope.reqNo;
  tm = envelope.tm;
  who = ReadInt(text, "who");
  type = static_cast<uint8_t>(ReadUInt(text, "type"));
  return type < 128;
}

// ---- AckNo

size_t VornMsgAckNo::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(ackNo);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgAckNo::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length != 20) {
    LogLine(GBK("消息长度不对，解包AckReqNo失败"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_ACK_NO) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) {
    return false;
  }
  return reader.ReadU32(ackNo);
}

std::string VornMsgAckNo::PackXML() const {
  return XmlMakeElement("UID", FormatUInt(static_cast<int32_t>(m_head.src))) +
         XmlMakeElement("AckNo", UIntToString(ackNo));
}

bool VornMsgAckNo::UnPackXML(const std::string& text) {
  m_head.src = ReadUInt(text, "UID");
  m_head.des = ReadUInt(text, "ToUID");
  ackNo = ReadInt(text, "AckNo");
  return true;
}

// ---- Pushdown

std::string VornMsgPushdown::JoinedText() const {
  std::string text = md5 + "#" + fileName + "#";
  for (size_t i = 0; i < urls.size(); ++i) {
    if (i > 0) text += "&";
    text += urls[i];
  }
  return text;
}

size_t VornMsgPushdown::Pack(VornMsgDatagram& out) {
  const std::string text = JoinedText();
  if (md5.empty() || fileName.empty() || reqNo == 0 || urls.empty() || text.size() > kMaxText ||
      m_head.m_size != 8 + text.size()) {
    return 0;
  }
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(peersNum);
  writer.PutText(text);
  return PackDatagram(m_head, body, true, out);
}

bool VornMsgPushdown::UnPack(const uint8_t* data, size_t length) {
  const std::string& shortLine = GBK("消息长度不够，解包成Pushdown对象失败");
  std::vector<uint8_t> body;
  if (!UnPackReportedBody(data, length, m_head, VORN_MSG_PUSHDOWN, shortLine, GBK("解包出pushdown消息的类型错误"),
                          body)) {
    return false;
  }
  if (body.size() <= 8) {
    LogLine(shortLine);
    return false;
  }
  if (body.size() != m_head.m_size) LogLine(GBK("pushdown消息长度和m_head.m_size不一致"));

  ByteReader fields(body.data(), body.size());
  fields.ReadU32(reqNo);
  fields.ReadU32(peersNum);
  const std::string text = fields.ReadRestText();
  if (text.size() > kMaxText) return false;

  const std::vector<std::string> parts = SplitText(text, "#", true, "");
  if (parts.size() != 3) return false;
  md5 = parts[0];
  fileName = parts[1];
  urls = SplitText(parts[2], "&", true, "");
  return !urls.empty();
}

std::string VornMsgPushdown::PackXML() const {
  std::string urlList;
  for (const std::string& url : urls) urlList += XmlMakeElement("URL", url);
  std::string cnt = XmlMakeElement("peersNum", FormatUInt(static_cast<int32_t>(peersNum)));
  cnt += XmlMakeElement("MD5", md5);
  cnt += XmlMakeElement("FILENAME", fileName);
  cnt += XmlMakeElement("URLS", urlList);
  return PackEnvelopeXML(m_head, reqNo, cnt, std::nullopt, "Pushdown");
}

bool VornMsgPushdown::UnPackXML(const std::string& text) {
  m_head.src = ReadUInt(text, "FromUID");
  m_head.des = ReadUInt(text, "ToUID");
  reqNo = ReadUInt(text, "ReqNo");
  peersNum = ReadUInt(text, "peersNum");
  md5 = XmlGetValue(text, "MD5");
  fileName = XmlGetValue(text, "FILENAME");
  urls.clear();
  std::string urlList = XmlGetValue(text, "URLS");
  for (std::string url = XmlTakeValue(urlList, "URL"); !url.empty(); url = XmlTakeValue(urlList, "URL")) {
    urls.push_back(url);
  }
  if (m_head.src == 0 || md5.empty() || fileName.empty() || urls.empty()) return false;
  const size_t size = 8 + JoinedText().size();
  if (size > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(size);
  return true;
}
