#include "service/messages/packed_body.h"

#include "common/compress_buffer.h"

size_t PackDatagram(VornMsgHead& head, const std::vector<uint8_t>& body, bool compressible, VornMsgDatagram& out) {
  out.clear();
  if (body.size() != head.m_size || body.size() > VORN_MAX_BODY_SIZE) return 0;

  std::optional<std::string> packed;
  if (compressible && body.size() > VORN_COMPRESS_ABOVE) {
    packed = CompressBuffer(body.data(), body.size());
    if (!packed) return 0;  // CompressBuffer has written its line
    if (packed->size() * VORN_MAX_INFLATION < body.size()) packed.reset();
  }

  ByteWriter writer(out);
  if (!packed) {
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
