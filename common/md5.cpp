/*
 * Hashes data with OpenSSL's MD5 and handles the resulting 16 bytes as a value that can be
 * compared, combined with words and turned to or from hexadecimal. A hash object carries its
 * context from one update to the next until the digest is taken, then starts afresh.
 */
#include "common/md5.h"

#include <cstring>

#include "common/text_numbers.h"

void CMD5::Init() { MD5_Init(&ctx_); }

void CMD5::Transform(const uint8_t block[64]) { MD5_Transform(&ctx_, block); }

void CMD5::Update(const void* data, size_t length) {
  // With no bytes to add, data is not looked at and may be null.
  if (length == 0) return;
  MD5_Update(&ctx_, data, length);
}

void CMD5::Final(uint8_t digest[16]) {
  MD5_Final(digest, &ctx_);
  // OpenSSL wipes the context; start over so the object can hash the next message at once.
  Init();
}

void MD5Digest::Compute(const void* data, size_t length) {
  CMD5 md5;
  md5.Update(data, length);
  md5.Final(bytes);
}

void MD5Digest::Clear() {
  for (uint8_t& b : bytes) b = 0;
}

// i must be 0 to 3. Bytes 01 02 03 04 give 0x04030201; the casts keep the shift by 24 out of
// signed int.
uint32_t MD5Digest::Word(int i) const {
  const uint8_t* p = bytes + 4 * i;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

MD5Digest MD5Digest::XorWords(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3) const {
  const uint32_t words[4] = {w0, w1, w2, w3};
  MD5Digest result = *this;
  for (int i = 0; i < 4; ++i) {
    // Uses the byte order of Word, so word i of the result is Word(i) ^ words[i], and applying the
    // same words twice restores the digest.
    for (int b = 0; b < 4; ++b) result.bytes[4 * i + b] ^= static_cast<uint8_t>(words[i] >> (8 * b));
  }
  return result;
}

std::string MD5Digest::ToHex() const {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(32);
  for (uint8_t b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

bool MD5Digest::operator==(const MD5Digest& other) const {
  for (int i = 0; i < 16; ++i) {
    if (bytes[i] != other.bytes[i]) return false;
  }
  return true;
}

MD5Digest& MD5Digest::Assign(const uint8_t raw[16]) {
  std::memcpy(bytes, raw, 16);
  return *this;
}

void MD5Digest::FromHexText(const std::string& text) {
  for (int i = 0; i < 16; ++i) {
    const size_t at = 2 * static_cast<size_t>(i);
    // The check keeps substr from throwing on a start beyond the end; with an odd length the last
    // pair is a single character.
    const std::string pair = at < text.size() ? text.substr(at, 2) : std::string();
    bytes[i] = static_cast<uint8_t>(ParseHexNumber(pair.c_str()));
  }
}
