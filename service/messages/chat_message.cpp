#include "service/messages/chat_message.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/peer_text_fields.h"

using namespace svcxml;

size_t GbkPrefixLength(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text.size();
  size_t end = 0;
  while (end < limit) {
    // A lead byte from 0x81 on starts a two-byte character.
    const size_t width = static_cast<unsigned char>(text[end]) >= 0x81 ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  return end;
}

size_t VornMsgChat::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutText(cnt);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgChat::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length < VORN_HEAD_MSG_SIZE + kFixedBody) {
    LogLine(GBK("ChatMsg消息长度不对"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_CHAT)) return false;
  m_head.m_size = static_cast<uint16_t>(length - VORN_HEAD_MSG_SIZE);
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  cnt = reader.ReadRestText();
  cnt.resize(GbkPrefixLength(cnt, kMaxReceivedText));
  return tm >= 0;
}

std::string VornMsgChat::PackXML() const { return PackEnvelopeXML(m_head, reqNo, cnt, tm, "Chat"); }

bool VornMsgChat::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  cnt = XmlGetValue(text, "Cnt");
  const size_t size = kFixedBody + cnt.size();
  if (size > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(size);
  return true;
}
