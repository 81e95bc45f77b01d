/*
 * Decodes little-endian integers, raw bytes and texts from a buffer that the caller owns and must
 * keep alive. Each read compares its size with Remaining() before touching data_ or pos_, so pos_
 * never exceeds length_ and the subtraction in Remaining() cannot wrap.
 */
#include "service/messages/byte_reader.h"

#include <cstring>

ByteReader::ByteReader(const uint8_t* data, size_t length) : data_(data), length_(data ? length : 0) {}

bool ByteReader::Skip(size_t count) {
  if (count > Remaining()) return false;
  pos_ += count;
  return true;
}

bool ByteReader::ReadU8(uint8_t& value) {
  if (Remaining() < 1) return false;
  value = data_[pos_++];
  return true;
}

bool ByteReader::ReadI8(int8_t& value) {
  // Reading into a local first leaves value untouched on failure; the byte 0xFF becomes -1.
  uint8_t raw = 0;
  if (!ReadU8(raw)) return false;
  value = static_cast<int8_t>(raw);
  return true;
}

bool ByteReader::ReadU16(uint16_t& value) {
  if (Remaining() < 2) return false;
  value = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return true;
}

bool ByteReader::ReadU32(uint32_t& value) {
  if (Remaining() < 4) return false;
  // Each byte is widened before its shift, because a promoted int could overflow at 24 bits.
  value = static_cast<uint32_t>(data_[pos_]) | (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
          (static_cast<uint32_t>(data_[pos_ + 2]) << 16) | (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
  pos_ += 4;
  return true;
}

bool ByteReader::ReadI32(int32_t& value) {
  uint32_t raw = 0;
  if (!ReadU32(raw)) return false;
  value = static_cast<int32_t>(raw);
  return true;
}

bool ByteReader::ReadBytes(void* out, size_t count) {
  if (count > Remaining()) return false;
  // An empty reader may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (count > 0) std::memcpy(out, data_ + pos_, count);
  pos_ += count;
  return true;
}

bool ByteReader::ReadSpan(size_t count, const uint8_t*& at) {
  if (count > Remaining()) return false;
  // Nothing is copied: the pointer is good only as long as the caller's buffer.
  at = data_ + pos_;
  pos_ += count;
  return true;
}

bool ByteReader::ReadText(size_t count, std::string& text) {
  if (count > Remaining()) return false;
  const uint8_t* begin = data_ + pos_;
  const void* zero = count > 0 ? std::memchr(begin, 0, count) : nullptr;
  size_t used = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - begin) : count;
  text.assign(reinterpret_cast<const char*>(begin), used);
  // The whole field is consumed even when the text ends early: five bytes "ab", 0, "xy" give "ab"
  // and move the cursor by 5.
  pos_ += count;
  return true;
}

std::string ByteReader::ReadRestText() {
  std::string text;
  ReadText(Remaining(), text);
  return text;
}

bool ByteReader::ReadZeroEndedText(std::string& text) {
  if (Remaining() == 0) return false;
  const uint8_t* begin = data_ + pos_;
  const void* zero = std::memchr(begin, 0, Remaining());
  if (zero == nullptr) return false;
  const size_t used = static_cast<size_t>(static_cast<const uint8_t*>(zero) - begin);
  text.assign(reinterpret_cast<const char*>(begin), used);
  // The extra 1 steps over the zero byte, so the next read starts after it.
  pos_ += used + 1;
  return true;
}
