#pragma once
// The keyed text codec: an XOR scrambler with an 8-byte pattern and a mask byte, followed by
// standard Base64. Obfuscation only, not protection; the same in every deliverable.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/keys.h"

void ScrambleBytes(uint8_t* buffer, size_t length, uint32_t k1, uint32_t k2);
// Scrambles with two key words derived from the MD5 of the key text.
void ScrambleWithTextKey(uint8_t* buffer, size_t length, const std::string& keyText);
// The scrambled form of a 32-bit word (its bytes low first) with a key text.
uint32_t ScrambleWordWithTextKey(uint32_t word, const std::string& keyText);

void Base64EncodeBlock(const uint8_t in[3], char out[4]);
void Base64DecodeBlock(const char in[4], uint8_t out[3]);
std::string Base64Encode(const void* data, size_t length);
// Decodes into out, which must hold 3 bytes per 4 characters; returns the bytes decoded
// (0 when the length is not a multiple of 4).
size_t Base64Decode(const std::string& text, uint8_t* out);
// True when text is well-formed Base64 (alphabet, length, padding only at the end).
bool IsValidBase64(const std::string& text);

// Scrambles texts with one codec key and writes them as Base64, and reads them back. The owner
// of a program part makes one from its keys and hands it to the code that stores or sends texts.
class TextCodec {
 public:
  explicit TextCodec(TextCodecKey key);

  std::string Encode(const std::string& text) const;
  // The empty text when the text is not Base64; the decoded text ends at its first zero byte.
  std::string Decode(const std::string& text) const;
  TextCodecKey Key() const { return key_; }

 private:
  TextCodecKey key_;
};
