#pragma once
// Appends little-endian fields to a growing byte buffer, so that packed layouts are written field
// by field and never by copying in-memory structures.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void PutU8(uint8_t value);
  void PutU16(uint16_t value);
  void PutU32(uint32_t value);
  void PutBytes(const void* data, size_t count);
  // The text's bytes, without a terminating zero.
  void PutText(const std::string& text);
  // A field of exactly count bytes: the text, cut to fit, then zero bytes.
  void PutTextField(const std::string& text, size_t count);
  void PutZeros(size_t count);

  size_t Size() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};
