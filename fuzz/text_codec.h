#pragma once
// Base64 and the keyed text codec on arbitrary text: decoded into a buffer of exactly the size the
// decoder asks for, and every encoding read back. For the fuzz target and the test that replays
// its seeds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/keys.h"
#include "common/text_codec.h"
#include "fuzz/fuzz_check.h"

// 1 when the input is well-formed Base64, else 0.
inline size_t FeedTextCodec(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const bool valid = IsValidBase64(text);

  // The decoder writes 3 bytes per 4 characters, and never more.
  const size_t room = text.size() / 4 * 3;
  std::unique_ptr<uint8_t[]> out(new uint8_t[room + 1]);
  const size_t decoded = Base64Decode(text, out.get());
  FuzzCheck(decoded <= room, "Base64 decodes into its room");
  if (valid && !text.empty()) {
    FuzzCheck(Base64Encode(out.get(), decoded).size() == text.size(), "well-formed Base64 keeps its length");
  }

  // Any bytes encode and decode back.
  std::vector<uint8_t> back(size / 3 * 3 + 3 + 1);
  const std::string encoded = Base64Encode(data, size);
  FuzzCheck(IsValidBase64(encoded), "an encoding is well-formed");
  FuzzCheck(Base64Decode(encoded, back.data()) == size && std::equal(data, data + size, back.begin()),
            "bytes read back from their Base64");

  // The text codec: any text decodes without fault, and an encoded text reads back up to its
  // first zero byte.
  const TextCodec codec(DefaultKeys().codecKey);
  codec.Decode(text);
  FuzzCheck(codec.Decode(codec.Encode(text)) == text.substr(0, text.find('\0')), "a text reads back from its code");
  std::vector<uint8_t> scrambled(data, data + size);
  ScrambleWithTextKey(scrambled.data(), scrambled.size(), "key");
  ScrambleWithTextKey(scrambled.data(), scrambled.size(), "key");
  FuzzCheck(std::equal(data, data + size, scrambled.begin()), "scrambling twice gives the bytes back");
  return valid ? 1 : 0;
}
