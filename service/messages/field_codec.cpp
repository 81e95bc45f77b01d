/*
 * Converts single fields between 32-bit patterns or strings, packed bytes and element text, as
 * each VornFieldInfo directs. The table templates in field_codec.h loop over a record's fields and
 * call these functions: fixed fields go into space already sized and zeroed, then trailing texts
 * follow in table order. Numbers travel as 32-bit patterns, which the field's setter cuts to the
 * member's type. No state is kept between calls.
 */
#include "service/messages/field_codec.h"

#include <cstdlib>
#include <cstring>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/messages/peer_envelope.h"
#include "service/messages/server_kind_checks.h"

using namespace svcxml;

namespace {

// A decimal read wide, so that a negative number or one beyond 32 bits is refused, not wrapped.
bool ReadCheckedNumber(const std::string& value, uint32_t max, uint32_t& number) {
  // strtoll clamps a value beyond 64 bits to its limits, so the range check still refuses it. For
  // a one-byte field "255" passes, while "256" and "-1" do not.
  const long long wide = value.empty() ? 0 : std::strtoll(value.c_str(), nullptr, 10);
  if (wide < 0 || static_cast<unsigned long long>(wide) > max) return false;
  number = static_cast<uint32_t>(wide);
  return true;
}

// Digits only; a signed byte is also taken as the 32-bit pattern of -128 to -1, the form in which
// the texts write it.
bool ReadStrictNumber(const VornFieldInfo& field, const std::string& value, uint32_t& number) {
  if (!(field.isSigned && field.width == 1)) return ParseDecimal(value, field.max, number);
  uint32_t wide = 0;
  // The two accepted ranges are 0 to 127 and 4294967168 (-128) to 4294967295 (-1); 128 falls
  // between them and is refused.
  if (!ParseDecimal(value, UINT32_MAX, wide) || (wide > 127 && wide < 0xFFFFFF80u)) return false;
  number = wide;
  return true;
}

}  // namespace

void PutNumber(uint8_t* at, size_t width, uint32_t value) {
  for (size_t i = 0; i < width; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The result is not sign-extended: a signed byte FF arrives as 255 and becomes -1 only in the
// field's setter.
uint32_t ReadNumber(const uint8_t* at, size_t width) {
  uint32_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  return value;
}

bool PutFieldText(const VornFieldInfo& field, const std::string& text, uint8_t* at) {
  // A name as long as the field is refused too, since no byte would remain for its zero.
  if (field.wire == VornWire::kNameText && text.size() >= field.width) return false;
  std::memcpy(at, text.data(), std::min<size_t>(text.size(), field.width));
  return true;
}

std::string ReadFieldText(const VornFieldInfo& field, const uint8_t* at) {
  const void* zero = field.width > 0 ? std::memchr(at, 0, field.width) : nullptr;
  size_t used = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - at) : field.width;
  // The last byte of a name field is its terminator's place.
  if (field.wire == VornWire::kNameText && used >= field.width) used = field.width - 1;
  return std::string(reinterpret_cast<const char*>(at), used);
}

void PutTrailingText(const VornFieldInfo& field, const std::string& text, ByteWriter& writer) {
  if (field.wire == VornWire::kCountedText) writer.PutU16(static_cast<uint16_t>(text.size()));
  writer.PutText(text);
  if (field.wire == VornWire::kZeroEndedText) writer.PutU8(0);
}

bool ReadTrailingText(const VornFieldInfo& field, ByteReader& reader, std::string& text) {
  switch (field.wire) {
    case VornWire::kCountedText: {
      uint16_t count = 0;
      return reader.ReadU16(count) && reader.ReadText(count, text);
    }
    case VornWire::kZeroEndedText:
      return reader.ReadZeroEndedText(text);
    default:
      // The rest text takes whatever is left, so it cannot fail and must be read last.
      text = reader.ReadRestText();
      return true;
  }
}

// Has to count exactly what PutTrailingText writes: "abc" makes 5 bytes counted, 4 zero-ended and
// 3 as rest text.
size_t TrailingSize(const VornFieldInfo& field, const std::string& text) {
  if (field.wire == VornWire::kCountedText) return 2 + text.size();
  if (field.wire == VornWire::kZeroEndedText) return text.size() + 1;
  return text.size();
}

std::string NumberText(const VornFieldInfo& field, uint32_t value) {
  if (field.Has(kSignedText)) return FormatUInt(static_cast<int8_t>(value));
  return UIntToString(value);
}

bool NumberFromText(const VornFieldInfo& field, const std::string& value, uint32_t& number) {
  switch (field.read) {
    case kReadUnsigned:
      number = static_cast<uint32_t>(StringToUInt(value));
      return true;
    case kReadSigned:
      number = static_cast<uint32_t>(StringToInt(value));
      return true;
    case kReadChecked:
      return ReadCheckedNumber(value, field.max, number);
    case kReadStrict:
      return ReadStrictNumber(field, value, number);
    case kReadFlag:
      number = StringToInt(value) != 0 ? 1 : 0;
      return true;
    case kReadTime:
      number = static_cast<uint32_t>(ParseMsgTime(value));
      return true;
  }
  return false;
}

// Checked before the value is stored, because PutFieldText would silently cut an overlong
// kFixedText.
bool TextFitsField(const VornFieldInfo& field, const std::string& value) {
  if (field.wire == VornWire::kNameText) return value.size() < field.width;
  if (field.wire == VornWire::kFixedText)
    return value.size() == field.width || (value.empty() && field.Has(kEmptyFits));
  return true;
}

// Tests the top bit of the field's own width, even for an unsigned member: 0x80 is negative at
// width 1, not at width 2.
bool IsNegative(const VornFieldInfo& field, uint32_t value) { return ((value >> (8 * field.width - 1)) & 1) != 0; }

void AppendElement(const VornFieldInfo& field, const std::string& value, std::string& text) {
  text += field.Has(kBare) ? value : XmlMakeElement(field.tag, value);
}

std::string ElementValue(const std::string& text, const char* tag) { return XmlGetValue(text, tag); }
