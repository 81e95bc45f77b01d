#include "common/text_codec.h"

#include <cstring>
#include <vector>

#include "common/keys.h"
#include "common/md5.h"

// The scrambler XORs every byte with a repeating 8-byte pattern of the key bytes and a mask
// byte derived from them. It is obfuscation against casual reading, not encryption: the
// pattern is short and the same call undoes it.
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

uint8_t KeyByte(uint32_t word, int index) { return static_cast<uint8_t>(word >> (8 * index)); }

// 6-bit value of a Base64 character; -1 outside the alphabet ("=" is handled by the callers).
int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

void ScrambleBytes(uint8_t* buffer, size_t length, uint32_t k1, uint32_t k2) {
  if (length == 0) return;
  // Pattern: the eight key bytes in a fixed order, alternating between the two words.
  const uint8_t pattern[8] = {KeyByte(k1, 2), KeyByte(k2, 0), KeyByte(k1, 0), KeyByte(k2, 3),
                              KeyByte(k1, 3), KeyByte(k2, 1), KeyByte(k1, 1), KeyByte(k2, 2)};
  // Mask: the sum of the key bytes (mod 256), rotated left by three bits.
  unsigned sum = 0;
  for (uint8_t b : pattern) sum += b;
  const uint8_t sum8 = static_cast<uint8_t>(sum);
  const uint8_t mask = static_cast<uint8_t>(sum8 << 3 | sum8 >> 5);
  for (size_t i = 0; i < length; ++i) buffer[i] ^= pattern[i % 8];
  for (size_t i = 0; i < length; ++i) buffer[i] ^= mask;
}

void ScrambleWithTextKey(uint8_t* buffer, size_t length, const std::string& keyText) {
  MD5Digest digest;
  digest.Compute(keyText.data(), keyText.size());
  ScrambleBytes(buffer, length, digest.Word(0) ^ digest.Word(2), digest.Word(1) ^ digest.Word(3));
}

uint32_t ScrambleWordWithTextKey(uint32_t word, const std::string& keyText) {
  uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
                      static_cast<uint8_t>(word >> 24)};
  ScrambleWithTextKey(bytes, sizeof bytes, keyText);
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void Base64EncodeBlock(const uint8_t in[3], char out[4]) {
  out[0] = kAlphabet[in[0] >> 2];
  out[1] = kAlphabet[((in[0] & 3) << 4) | (in[1] >> 4)];
  out[2] = kAlphabet[((in[1] & 15) << 2) | (in[2] >> 6)];
  out[3] = kAlphabet[in[2] & 63];
}

void Base64DecodeBlock(const char in[4], uint8_t out[3]) {
  // "=" and characters outside the alphabet count as zero bits.
  unsigned v[4];
  for (int i = 0; i < 4; ++i) {
    int s = SextetOf(in[i]);
    v[i] = s < 0 ? 0u : static_cast<unsigned>(s);
  }
  out[0] = static_cast<uint8_t>(v[0] << 2 | v[1] >> 4);
  out[1] = static_cast<uint8_t>(v[1] << 4 | v[2] >> 2);
  out[2] = static_cast<uint8_t>(v[2] << 6 | v[3]);
}

std::string Base64Encode(const void* data, size_t length) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  std::string text;
  text.reserve((length + 2) / 3 * 4);
  char group[4];
  size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    Base64EncodeBlock(bytes + i, group);
    text.append(group, 4);
  }
  const size_t rest = length - i;
  if (rest > 0) {
    uint8_t last[3] = {bytes[i], rest == 2 ? bytes[i + 1] : uint8_t{0}, 0};
    Base64EncodeBlock(last, group);
    if (rest == 1) group[2] = '=';
    group[3] = '=';
    text.append(group, 4);
  }
  return text;
}

size_t Base64Decode(const std::string& text, uint8_t* out) {
  const size_t length = text.size();
  if (length == 0 || length % 4 != 0) return 0;
  for (size_t g = 0; g < length / 4; ++g) Base64DecodeBlock(text.data() + 4 * g, out + 3 * g);
  size_t n = 3 * (length / 4);
  if (text[length - 1] == '=') {
    --n;
    if (text[length - 2] == '=') --n;
  }
  return n;
}

bool IsValidBase64(const std::string& text) {
  const size_t length = text.size();
  if (length % 4 != 0) return false;
  size_t padding = 0;
  if (length > 0 && text[length - 1] == '=') padding = text[length - 2] == '=' ? 2 : 1;
  for (size_t i = 0; i < length - padding; ++i) {
    if (SextetOf(text[i]) < 0) return false;
  }
  return true;
}

TextCodec::TextCodec(TextCodecKey key) : key_(key) {}

std::string TextCodec::Encode(const std::string& text) const {
  if (text.empty()) return std::string();
  const TextCodecKey key = key_;
  std::vector<uint8_t> work(text.size() + 8);
  std::memcpy(work.data(), text.data(), text.size());
  ScrambleBytes(work.data(), text.size(), key.k1, key.k2);
  return Base64Encode(work.data(), text.size());
}

std::string TextCodec::Decode(const std::string& text) const {
  // Text that is not Base64 gives the empty text rather than bytes of chance.
  if (text.empty() || !IsValidBase64(text)) return std::string();
  const TextCodecKey key = key_;
  std::vector<uint8_t> work(text.size() + 8);
  const size_t n = Base64Decode(text, work.data());
  ScrambleBytes(work.data(), n, key.k1, key.k2);
  size_t end = 0;
  while (end < n && work[end] != 0) ++end;
  return std::string(reinterpret_cast<const char*>(work.data()), end);
}
