#include "service/command/user_id.h"

#include "common/text_numbers.h"

bool ParseUserId(const std::string& text, uint32_t& uid) {
  const uint32_t value = StringToUInt(text);
  if (value < 1 || value > kMaxUserId) return false;
  uid = value;
  return true;
}

bool ParseCanonicalUserId(const std::string& text, uint32_t& uid) {
  // Eight digits hold the whole range; a longer text cannot be in it.
  if (text.empty() || text.size() > 8 || text[0] == '0') return false;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value > kMaxUserId) return false;
  uid = value;
  return true;
}
