#pragma once
// MD5 (RFC 1321) over OpenSSL's implementation, and the 16-byte digest value.

#include <cstddef>
#include <cstdint>
#include <string>

#include <openssl/md5.h>

class CMD5 {
 public:
  CMD5() { Init(); }
  void Init();
  // The RFC 1321 compression function on one 64-byte block.
  void Transform(const uint8_t block[64]);
  void Update(const void* data, size_t length);
  void Final(uint8_t digest[16]);

 private:
  MD5_CTX ctx_;
};

struct MD5Digest {
  uint8_t bytes[16] = {};

  void Compute(const void* data, size_t length);
  void Clear();
  // Word i is bytes 4i..4i+3 read little-endian.
  uint32_t Word(int i) const;
  MD5Digest XorWords(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) const;
  // 32 lower-case hexadecimal digits.
  std::string ToHex() const;

  // Copies 16 raw bytes into the digest.
  MD5Digest& Assign(const uint8_t raw[16]);
  // The empty text gives 16 zero bytes; otherwise byte i is ParseHexNumber of the characters at
  // 2i and 2i + 1 (upper-case digits read as 0); pairs beyond the end of a short text give 0.
  void FromHexText(const std::string& text);
  bool Equals(const MD5Digest& other) const { return *this == other; }

  bool operator==(const MD5Digest& other) const;
};
