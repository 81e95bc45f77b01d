#pragma once
// A bounds-checked cursor over received bytes. Every read either takes bytes that are present or
// fails and leaves the cursor where it was; nothing is ever read past the end.

#include <cstddef>
#include <cstdint>
#include <string>

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t length);

  size_t Position() const { return pos_; }
  size_t Remaining() const { return length_ - pos_; }

  bool Skip(size_t count);
  bool ReadU8(uint8_t& value);
  bool ReadI8(int8_t& value);
  bool ReadU16(uint16_t& value);
  bool ReadU32(uint32_t& value);
  bool ReadI32(int32_t& value);
  // Exactly count bytes into out.
  bool ReadBytes(void* out, size_t count);
  // Takes count bytes and gives where they lie, for fields read at their offsets within them.
  bool ReadSpan(size_t count, const uint8_t*& at);
  // A field of count bytes holding a text that ends at its first zero byte, or fills the field.
  bool ReadText(size_t count, std::string& text);
  // The rest of the bytes as a text that ends at the first zero byte or at the end.
  std::string ReadRestText();
  // A text and the zero byte that ends it; false, without moving, when no zero byte follows.
  bool ReadZeroEndedText(std::string& text);

 private:
  const uint8_t* data_;
  size_t length_;
  size_t pos_ = 0;
};
