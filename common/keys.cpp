#include "common/keys.h"

#include <cstddef>

#include "platform/registry.h"

// These defaults hide stored and exchanged texts from a casual reader only; anyone holding a
// deliverable can read them. They are not protection, and never a place for real secrets.
namespace {

constexpr TextCodecKey kDefaultCodecKey = {0x5A17C3E9u, 0x2D8B64F1u};
constexpr char kDefaultCardCheck[] = "Vorn-card-check-1";

// One word of 1 to 8 hexadecimal digits.
bool ParseHexWord(const std::string& text, uint32_t& word) {
  if (text.empty() || text.size() > 8) return false;
  uint32_t value = 0;
  for (char c : text) {
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    value = value << 4 | digit;
  }
  word = value;
  return true;
}

// "k1:k2"; anything else leaves the default in force.
bool ParseCodecKey(const std::string& text, TextCodecKey& key) {
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  TextCodecKey parsed{};
  if (!ParseHexWord(text.substr(0, colon), parsed.k1) || !ParseHexWord(text.substr(colon + 1), parsed.k2)) {
    return false;
  }
  key = parsed;
  return true;
}

}  // namespace

Keys DefaultKeys() { return Keys{kDefaultCodecKey, kDefaultCardCheck}; }

Keys LoadKeys() {
  Keys keys = DefaultKeys();
  std::string text;
  if (platform::GetRegistryValue("Keys", "CodecKey", text)) ParseCodecKey(text, keys.codecKey);
  if (platform::GetRegistryValue("Keys", "CardCheck", text) && !text.empty()) keys.cardCheck = text;
  return keys;
}
