/*
 * Appends to a vector owned by the caller, after whatever it already holds; the integer writers
 * put the low byte first, so 0x23AD goes out as AD 23.
 */
#include "service/messages/byte_writer.h"

#include <algorithm>

void ByteWriter::PutU8(uint8_t value) { out_.push_back(value); }

void ByteWriter::PutU16(uint16_t value) {
  out_.push_back(static_cast<uint8_t>(value));
  out_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::PutU32(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<uint8_t>(value >> shift));
}

void ByteWriter::PutBytes(const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), bytes, bytes + count);
}

void ByteWriter::PutText(const std::string& text) { PutBytes(text.data(), text.size()); }

void ByteWriter::PutTextField(const std::string& text, size_t count) {
  // "abc" in a field of 5 gets two zero bytes; a text of count bytes or more gets none.
  size_t used = std::min(text.size(), count);
  PutBytes(text.data(), used);
  PutZeros(count - used);
}

void ByteWriter::PutZeros(size_t count) { out_.insert(out_.end(), count, 0); }
