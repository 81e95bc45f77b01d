/*
 * Takes numbers out of tagged text, either range-checked for narrow fields or converted directly
 * to 32 bits.
 */
#include "service/messages/peer_text_fields.h"

#include <cstdlib>

#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

bool ReadFieldNumber(const std::string& text, const std::string& tag, uint32_t max, uint32_t& value) {
  // Read wide, so that a negative number or one beyond 32 bits is refused, not wrapped.
  const std::string digits = XmlGetValue(text, tag);
  // strtoll clamps a number beyond 64 bits to its limit, so it still fails the range test, as 300
  // does against a max of 255.
  const long long number = digits.empty() ? 0 : std::strtoll(digits.c_str(), nullptr, 10);
  if (number < 0 || static_cast<unsigned long long>(number) > max) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

uint32_t ReadUnsignedNumber(const std::string& text, const std::string& tag) {
  return static_cast<uint32_t>(StringToUInt(XmlGetValue(text, tag)));
}

int32_t ReadSignedNumber(const std::string& text, const std::string& tag) {
  return StringToInt(XmlGetValue(text, tag));
}
