/*
 * Joins a head and body into one datagram and splits a received one again. Packing settles plain
 * or compressed first and records the choice in the head's flag, which alone decides at the
 * receiver whether the body is inflated. The reporting reader checks the head's magic, version and
 * type before it touches the body.
 */
#include "service/messages/packed_body.h"

#include "common/compress_buffer.h"
#include "common/gbk_text.h"
#include "common/log.h"

size_t PackDatagram(VornMsgHead& head, const std::vector<uint8_t>& body, bool compressible, VornMsgDatagram& out) {
  out.clear();
  if (body.size() != head.m_size || body.size() > VORN_MAX_BODY_SIZE) return 0;

  std::optional<std::string> packed;
  if (compressible && body.size() > VORN_COMPRESS_ABOVE) {
    packed = CompressBuffer(body.data(), body.size());
    if (!packed) return 0;  // CompressBuffer has written its line
    // A 3000-byte body packed to 190 bytes goes plain, since 190 * 15 = 2850 falls short of it; at
    // 200 bytes the product is exactly 3000 and it stays compressed.
    if (packed->size() * VORN_MAX_INFLATION < body.size()) packed.reset();
  }

  ByteWriter writer(out);
  if (!packed) {
    // The flag must be settled before the head is written, and cleared explicitly because the
    // caller's head may still carry it from an earlier pack.
    head.flags &= static_cast<uint16_t>(~VORN_FLAG_COMPRESSED);
    head.Write(writer);
    writer.PutBytes(body.data(), body.size());
    return out.size();
  }
  head.flags |= VORN_FLAG_COMPRESSED;
  head.Write(writer);
  writer.PutText(*packed);
  return out.size();
}

bool UnPackBody(const VornMsgHead& head, ByteReader& reader, std::vector<uint8_t>& body) {
  body.assign(reader.Remaining(), 0);
  reader.ReadBytes(body.data(), body.size());
  if (!head.IsCompressed()) return true;

  const std::optional<std::string> inflated = UncompressBuffer(body.data(), body.size());
  if (!inflated) {  // UncompressBuffer has written its line
    body.clear();
    return false;
  }
  body.assign(inflated->begin(), inflated->end());
  return true;
}

bool UnPackReportedBody(const uint8_t* data, size_t length, VornMsgHead& head, uint8_t type,
                        const std::string& shortLine, const std::string& typeLine, std::vector<uint8_t>& body) {
  if (data == nullptr || length == 0) {
    LogCountedLine(GBK("传入buf为空"));
    return false;
  }
  ByteReader reader(data, length);
  if (!head.Read(reader)) {
    LogCountedLine(shortLine);
    return false;
  }
  if (!head.HasAcceptedMagicAndVersion()) return false;
  if (head.type != type) {
    LogCountedLine(typeLine);
    return false;
  }
  return UnPackBody(head, reader, body);
}
