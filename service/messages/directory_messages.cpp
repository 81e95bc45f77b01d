#include "service/messages/directory_messages.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/packed_body.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/peer_text_fields.h"

using namespace svcxml;

// ---- ReqDir

size_t VornMsgReqDir::Pack(VornMsgDatagram& out) {
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(static_cast<uint32_t>(sid));
  writer.PutU8(recursive);
  writer.PutText(path);
  return PackDatagram(m_head, body, false, out);
}

bool VornMsgReqDir::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length < 30) {
    LogLine(GBK("reqdirmsg长度不够"));
    return false;
  }
  ByteReader reader(data, length);
  if (!UnPackHead(reader, m_head, VORN_MSG_REQ_DIR) || m_head.m_size + VORN_HEAD_MSG_SIZE != length) return false;
  reader.ReadU32(reqNo);
  reader.ReadI32(tm);
  reader.ReadI32(sid);
  reader.ReadU8(recursive);
  path = reader.ReadRestText();
  return true;
}

std::string VornMsgReqDir::PackXML() const {
  std::string cnt = MakeFunElement("ReqDir");
  cnt += XmlMakeElement("SID", UIntToString(static_cast<uint32_t>(sid)));
  cnt += XmlMakeElement("Path", path);
  cnt += XmlMakeElement("Recursive", UIntToString(recursive));
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, VORN_REQUEST_MSGTP);
}

bool VornMsgReqDir::UnPackXML(const std::string& text) {
  TakeEnvelope(text, *this);
  sid = ReadSignedNumber(text, "SID");
  recursive = ReadSignedNumber(text, "Recursive") != 0 ? 1 : 0;
  path = XmlGetValue(text, "Path");
  const size_t size = kFixedBody + path.size();
  if (size > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(size);
  return tm >= 0 && sid >= 0;
}

// ---- AckDir

namespace {

const std::string& AckDirShortLine() { return GBK("消息长度不够，解包成AckDirecotryMsg对象失败"); }

// A length-prefixed text of the AckDir body, cut at its first zero byte.
bool ReadCountedText(ByteReader& reader, std::string& text) {
  uint16_t count = 0;
  return reader.ReadU16(count) && reader.ReadText(count, text);
}

}  // namespace

size_t VornMsgAckDirecotry::Pack(VornMsgDatagram& out) {
  if (m_head.m_size != kFixedBody + localPath.size() + path.size() + dirList.size()) {
    LogLine("something wrong with the VornMsgAckDirecotry object's size");
    return 0;
  }
  std::vector<uint8_t> body;
  ByteWriter writer(body);
  writer.PutU32(reqNo);
  writer.PutU32(static_cast<uint32_t>(tm));
  writer.PutU32(sid);
  writer.PutU8(recursive);
  writer.PutU16(total);
  writer.PutU16(static_cast<uint16_t>(localPath.size()));
  writer.PutText(localPath);
  writer.PutU16(static_cast<uint16_t>(path.size()));
  writer.PutText(path);
  writer.PutText(dirList);
  return PackDatagram(m_head, body, true, out);
}

bool VornMsgAckDirecotry::UnPack(const uint8_t* data, size_t length) {
  if (data == nullptr || length == 0) {
    LogLine(GBK("传入buf为空"));
    return false;
  }
  ByteReader reader(data, length);
  if (!m_head.Read(reader)) {
    LogLine(AckDirShortLine());
    return false;
  }
  if (!m_head.HasAcceptedMagicAndVersion()) return false;
  if (m_head.type != VORN_MSG_ACK_DIR) {
    LogLine(GBK("解包出AckDirecotryMsg消息的类型错误"));
    return false;
  }
  std::vector<uint8_t> body;
  if (!UnPackBody(m_head, reader, body)) return false;
  ByteReader fields(body.data(), body.size());
  // A body too short for its fixed fields, or whose two path lengths run past its end, is refused.
  if (body.size() < kFixedBody || !fields.ReadU32(reqNo) || !fields.ReadI32(tm) || !fields.ReadU32(sid) ||
      !fields.ReadU8(recursive) || !fields.ReadU16(total) || !ReadCountedText(fields, localPath) ||
      !ReadCountedText(fields, path)) {
    LogLine(AckDirShortLine());
    return false;
  }
  dirList = fields.ReadRestText();
  return true;
}

std::string VornMsgAckDirecotry::PackXML() const {
  std::string cnt = XmlMakeElement("SID", UIntToString(sid));
  cnt += XmlMakeElement("Recursive", UIntToString(recursive));
  cnt += XmlMakeElement("LocalPath", localPath);
  cnt += XmlMakeElement("Path", path);
  cnt += XmlMakeElement("Total", UIntToString(total));
  cnt += XmlMakeElement("DirList", dirList);
  return PackEnvelopeXML(m_head, reqNo, cnt, tm, "AckDir");
}

bool VornMsgAckDirecotry::UnPackXML(const std::string& text) {
  if (XmlGetValue(text, "MsgTp") != "AckDir") {
    LogLine("The xml error,UnPackXML VornMsgAckDirecotry failed ");
    return false;
  }
  m_head.type = VORN_MSG_ACK_DIR;
  m_head.flags = 0;
  // This kind names its sender in UID, not FromUID.
  m_head.src = ReadUnsignedNumber(text, "UID");
  m_head.des = ReadUnsignedNumber(text, "ToUID");
  reqNo = ReadUnsignedNumber(text, "ReqNo");
  tm = UnPackEnvelopeXML(text).tm;
  sid = ReadUnsignedNumber(text, "SID");
  if (!ReadNarrowField(text, "Recursive", kByteMax, recursive)) return false;
  if (!ReadNarrowField(text, "Total", kUShortMax, total)) return false;
  localPath = XmlGetValue(text, "LocalPath");
  path = XmlGetValue(text, "Path");
  dirList = XmlGetValue(text, "DirList");
  const size_t size = kFixedBody + localPath.size() + path.size() + dirList.size();
  if (size > VORN_MAX_BODY_SIZE) return false;
  m_head.m_size = static_cast<uint16_t>(size);
  return true;
}
