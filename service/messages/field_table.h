#pragma once
// A packed record described once: each field's place in the packed body (its offset and width,
// or its turn after the fixed fields) and its element in the tagged text (name and reading rule).
// One table then writes and reads both forms of the record (field_codec.h), so the two forms
// cannot drift apart.
//
// Offsets count as the layouts do: from the start of the datagram for a message kind (its body
// begins at 16), from the start of the entry for an entry of a list.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

// Where a field lies in the packed body.
enum class VornWire : uint8_t {
  kNone,           // only in the text: a head field, a marker element, a text the body joins by hand
  kNumber,         // little-endian, as wide as its member, at its offset
  kNameText,       // a text ending at its first zero byte in a field of `width` bytes whose last byte
                   // is kept for the zero: packing refuses a longer text, reading keeps width - 1 bytes
  kFixedText,      // a text of `width` bytes, cut or zero-padded when packed, read up to a zero byte;
                   // the text form must hold exactly `width` characters
  kCountedText,    // after the fixed fields: a 16-bit length, then that many bytes
  kZeroEndedText,  // after the fixed fields: the text and one zero byte
  kRestText,       // last: the rest of the body, up to its first zero byte or its end
};

// How the text form reads a number (every rule reads an absent element as an empty value).
enum VornTextRead : uint8_t {
  kReadUnsigned,  // StringToUInt's 32-bit pattern, cut to the field
  kReadSigned,    // StringToInt's 32-bit pattern, cut to the field
  kReadChecked,   // a decimal within the field's range (empty: 0); a negative or larger one refuses the text
  kReadStrict,    // digits only, within the field's range (a signed byte also as the 32-bit pattern of
                  // -128 to -1); anything else, an empty value too, refuses the text
  kReadFlag,      // 1 when StringToInt's value is not 0, else 0
  kReadTime,      // a time stamp in the ctime form, -1 when it gives no time
};

enum VornFieldFlag : uint8_t {
  kNotWritten = 1,         // read from the text, but not written among the kind's elements (the
                           // envelope writes it, or nothing does)
  kBare = 2,               // written as the whole value of Cnt, not as an element of its own
  kSignedText = 4,         // an unsigned byte written as the decimal of its sign-extended value
  kPackedNonNegative = 8,  // the packed reader refuses the field when it is negative, read as a
                           // signed number of its width
  kTextNonNegative = 16,   // the text reader likewise
  kEmptyFits = 32,         // a fixed text may also be empty: packed as zero bytes, read back empty
};

// Offset of a field that the packed body does not carry at a fixed place.
constexpr uint16_t kNoOffset = 0xFFFF;

// A field apart from the member it reaches.
struct VornFieldInfo {
  VornWire wire = VornWire::kNone;
  uint16_t offset = kNoOffset;
  uint16_t width = 0;         // bytes of a number or of a fixed text field
  const char* tag = nullptr;  // the element's name; nullptr: only in the packed form
  VornTextRead read = kReadUnsigned;
  uint8_t flags = 0;
  bool isSigned = false;         // numbers: the member is a signed type
  uint32_t max = 0;              // numbers: the member's largest value
  const char* marker = nullptr;  // markers: the value written (they have no member)

  constexpr bool IsFixed() const {
    return wire == VornWire::kNumber || wire == VornWire::kNameText || wire == VornWire::kFixedText;
  }
  constexpr bool IsTrailing() const {
    return wire == VornWire::kCountedText || wire == VornWire::kZeroEndedText || wire == VornWire::kRestText;
  }
  constexpr bool Has(uint8_t flag) const { return (flags & flag) != 0; }
};

// A field and the member of Record it reaches: numbers as their 32-bit pattern (a signed member
// sign-extended), texts as the string itself. A marker has neither.
template <class Record>
struct VornField : VornFieldInfo {
  uint32_t (*get)(const Record&) = nullptr;
  void (*set)(Record&, uint32_t) = nullptr;
  const std::string& (*text)(const Record&) = nullptr;
  std::string& (*textRef)(Record&) = nullptr;

  constexpr bool IsNumber() const { return get != nullptr; }
  constexpr bool IsText() const { return text != nullptr; }
};

namespace vorn_fields {

template <class Owner, class Member>
Owner OwnerOf(Member Owner::*);
template <auto Member>
using OwnerType = decltype(OwnerOf(Member));

// The member that a chain of member pointers reaches (&Kind::nat, &VornNatFields::gateIp).
template <auto First, auto... Rest, class Record>
constexpr auto& Reach(Record& record) {
  if constexpr (sizeof...(Rest) == 0) {
    return record.*First;
  } else {
    return Reach<Rest...>(record.*First);
  }
}

template <auto First, auto... Rest>
using MemberType = std::remove_cvref_t<decltype(Reach<First, Rest...>(std::declval<OwnerType<First>&>()))>;

}  // namespace vorn_fields

// A number at offset (kNoOffset: only in the text), as wide as its member.
template <auto First, auto... Rest>
constexpr VornField<vorn_fields::OwnerType<First>> Number(uint16_t offset, const char* tag, VornTextRead read,
                                                          uint8_t flags = 0) {
  using Record = vorn_fields::OwnerType<First>;
  using T = vorn_fields::MemberType<First, Rest...>;
  static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "a number field holds an integer of at most 32 bits");
  using Wide = std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>;
  VornField<Record> field;
  field.wire = offset == kNoOffset ? VornWire::kNone : VornWire::kNumber;
  field.offset = offset;
  field.width = sizeof(T);
  field.tag = tag;
  field.read = read;
  field.flags = flags;
  field.isSigned = std::is_signed_v<T>;
  field.max = static_cast<uint32_t>(std::numeric_limits<T>::max());
  field.get = [](const Record& record) {
    return static_cast<uint32_t>(static_cast<Wide>(vorn_fields::Reach<First, Rest...>(record)));
  };
  field.set = [](Record& record, uint32_t value) {
    vorn_fields::Reach<First, Rest...>(record) = static_cast<T>(value);
  };
  return field;
}

// A text of the given wire form: a fixed field (kNameText, kFixedText) at offset with width bytes,
// or one after the fixed fields (kCountedText, kZeroEndedText, kRestText; offset and width unused),
// or one that only the text carries (kNone).
template <auto First, auto... Rest>
constexpr VornField<vorn_fields::OwnerType<First>> Text(VornWire wire, const char* tag, uint16_t offset = kNoOffset,
                                                        uint16_t width = 0, uint8_t flags = 0) {
  using Record = vorn_fields::OwnerType<First>;
  static_assert(std::is_same_v<vorn_fields::MemberType<First, Rest...>, std::string>, "a text field holds a string");
  VornField<Record> field;
  field.wire = wire;
  field.offset = offset;
  field.width = width;
  field.tag = tag;
  field.flags = flags;
  field.text = [](const Record& record) -> const std::string& { return vorn_fields::Reach<First, Rest...>(record); };
  field.textRef = [](Record& record) -> std::string& { return vorn_fields::Reach<First, Rest...>(record); };
  return field;
}

// An element of the text with a fixed value and no member ("Cmd" = "AckPassive", an empty
// "ChangeIP"); written, never read.
template <class Record>
constexpr VornField<Record> Marker(const char* tag, const char* value) {
  VornField<Record> field;
  field.tag = tag;
  field.marker = value;
  return field;
}
