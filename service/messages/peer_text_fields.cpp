#include "service/messages/peer_text_fields.h"

#include "common/tagged_text.h"
#include "common/text_numbers.h"

using namespace svcxml;

bool ReadFieldNumber(const std::string& text, const std::string& tag, uint32_t max, uint32_t& value) {
  const uint32_t number = ReadUnsignedNumber(text, tag);
  if (number > max) return false;
  value = number;
  return true;
}

uint32_t ReadUnsignedNumber(const std::string& text, const std::string& tag) {
  return static_cast<uint32_t>(StringToUInt(XmlGetValue(text, tag)));
}

int32_t ReadSignedNumber(const std::string& text, const std::string& tag) {
  return StringToInt(XmlGetValue(text, tag));
}
