#pragma once
// Writes and reads a record by its field table (field_table.h): the packed body, the elements of
// the text, the body size the fields make, and the sign checks the table asks for.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "service/messages/byte_reader.h"
#include "service/messages/byte_writer.h"
#include "service/messages/field_table.h"

// ---- One field, whatever its record

void PutNumber(uint8_t* at, size_t width, uint32_t value);
uint32_t ReadNumber(const uint8_t* at, size_t width);
// A fixed text field into its width bytes (already zero); false when a kNameText does not fit.
bool PutFieldText(const VornFieldInfo& field, const std::string& text, uint8_t* at);
std::string ReadFieldText(const VornFieldInfo& field, const uint8_t* at);
void PutTrailingText(const VornFieldInfo& field, const std::string& text, ByteWriter& writer);
bool ReadTrailingText(const VornFieldInfo& field, ByteReader& reader, std::string& text);
size_t TrailingSize(const VornFieldInfo& field, const std::string& text);

// The text of a number as the table writes it, and the number that an element's value gives by
// the field's rule (false: the rule refuses the value).
std::string NumberText(const VornFieldInfo& field, uint32_t value);
bool NumberFromText(const VornFieldInfo& field, const std::string& value, uint32_t& number);
// Whether a text read from an element fits the field's packed form (kNameText, kFixedText).
bool TextFitsField(const VornFieldInfo& field, const std::string& value);
// The number read as a signed number of the field's width is negative.
bool IsNegative(const VornFieldInfo& field, uint32_t value);

// Appends the field's element (or its bare value) to text.
void AppendElement(const VornFieldInfo& field, const std::string& value, std::string& text);
// The value of the first element named tag anywhere in text; empty when there is none.
std::string ElementValue(const std::string& text, const char* tag);

// ---- A whole table

template <class Record>
using VornFields = std::span<const VornField<Record>>;

// Bytes from base to the end of the last fixed field.
template <class Record>
constexpr size_t FixedSize(VornFields<Record> fields, size_t base) {
  size_t end = base;
  for (const VornField<Record>& field : fields) {
    if (field.IsFixed()) end = std::max<size_t>(end, field.offset + field.width);
  }
  return end - base;
}

// A table is laid out when its fixed fields start at base and do not overlap, and a rest text, if
// any, is the last field after the fixed ones.
template <class Record>
constexpr bool FieldsLaidOut(VornFields<Record> fields, size_t base) {
  bool restSeen = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    const VornField<Record>& field = fields[i];
    if (field.IsTrailing()) {
      if (restSeen) return false;
      restSeen = field.wire == VornWire::kRestText;
    }
    if (!field.IsFixed()) continue;
    if (field.offset < base) return false;
    for (size_t j = 0; j < i; ++j) {
      const VornField<Record>& other = fields[j];
      if (other.IsFixed() && field.offset < other.offset + other.width && other.offset < field.offset + field.width) {
        return false;
      }
    }
  }
  return true;
}

// Appends the fixed fields, laid out at their offsets (gaps zero), then the trailing texts in
// table order. False, appending nothing, when a name does not fit its field.
template <class Record>
bool PutFields(const Record& record, VornFields<Record> fields, size_t base, std::vector<uint8_t>& body) {
  const size_t start = body.size();
  body.resize(start + FixedSize(fields, base), 0);
  for (const VornField<Record>& field : fields) {
    if (!field.IsFixed()) continue;
    uint8_t* at = body.data() + start + (field.offset - base);
    if (field.IsNumber()) {
      PutNumber(at, field.width, field.get(record));
    } else if (!PutFieldText(field, field.text(record), at)) {
      body.resize(start);
      return false;
    }
  }
  ByteWriter writer(body);
  for (const VornField<Record>& field : fields) {
    if (field.IsTrailing()) PutTrailingText(field, field.text(record), writer);
  }
  return true;
}

// Reads the fixed fields and the trailing texts from reader; false, having read nothing past the
// end, when the bytes end before them.
template <class Record>
bool ReadFields(Record& record, VornFields<Record> fields, size_t base, ByteReader& reader) {
  const uint8_t* fixed = nullptr;
  if (!reader.ReadSpan(FixedSize(fields, base), fixed)) return false;
  for (const VornField<Record>& field : fields) {
    if (!field.IsFixed()) continue;
    const uint8_t* at = fixed + (field.offset - base);
    if (field.IsNumber()) {
      field.set(record, ReadNumber(at, field.width));
    } else {
      field.textRef(record) = ReadFieldText(field, at);
    }
  }
  for (const VornField<Record>& field : fields) {
    if (field.IsTrailing() && !ReadTrailingText(field, reader, field.textRef(record))) return false;
  }
  return true;
}

// The body bytes the record's fields make.
template <class Record>
size_t FieldsBodySize(const Record& record, VornFields<Record> fields, size_t base) {
  size_t size = FixedSize(fields, base);
  for (const VornField<Record>& field : fields) {
    if (field.IsTrailing()) size += TrailingSize(field, field.text(record));
  }
  return size;
}

// The elements of every field with a name, in table order (read-only fields left out).
template <class Record>
std::string FieldsXML(const Record& record, VornFields<Record> fields) {
  std::string text;
  for (const VornField<Record>& field : fields) {
    if (field.tag == nullptr || field.Has(kNotWritten)) continue;
    if (field.IsNumber()) {
      AppendElement(field, NumberText(field, field.get(record)), text);
    } else {
      AppendElement(field, field.IsText() ? field.text(record) : std::string(field.marker), text);
    }
  }
  return text;
}

// Reads every named field from its element; false at the first value its rule refuses.
template <class Record>
bool FieldsFromXML(Record& record, VornFields<Record> fields, const std::string& text) {
  for (const VornField<Record>& field : fields) {
    if (field.tag == nullptr) continue;
    if (field.IsNumber()) {
      uint32_t number = 0;
      if (!NumberFromText(field, ElementValue(text, field.tag), number)) return false;
      field.set(record, number);
    } else if (field.IsText()) {
      std::string value = ElementValue(text, field.tag);
      if (!TextFitsField(field, value)) return false;
      field.textRef(record) = std::move(value);
    }
  }
  return true;
}

// False when a number flagged with flag (kPackedNonNegative or kTextNonNegative) is negative.
template <class Record>
bool FieldsNonNegative(const Record& record, VornFields<Record> fields, uint8_t flag) {
  for (const VornField<Record>& field : fields) {
    if (field.IsNumber() && field.Has(flag) && IsNegative(field, field.get(record))) return false;
  }
  return true;
}
