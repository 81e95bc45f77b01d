// The field tables that describe the packed records: their layout check, the widths and ranges a
// member's type gives its field, and both forms of a record written and read by one table.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "service/messages/field_codec.h"
#include "tests/service/message_test_support.h"

namespace {

struct Sample {
  uint32_t id = 0;
  int8_t level = 0;
  uint16_t port = 0;
  std::string name;
  std::string note;
};

// An entry of 12 fixed bytes with a gap at 7, a name field, then a counted text.
constexpr std::array kSampleFields{
    Number<&Sample::id>(0, "Id", kReadUnsigned),
    Text<&Sample::name>(VornWire::kNameText, "Name", 8, 4),
    Number<&Sample::level>(4, "Level", kReadChecked, kTextNonNegative),
    Number<&Sample::port>(5, "Port", kReadStrict),
    Text<&Sample::note>(VornWire::kCountedText, "Note"),
};
constexpr VornFields<Sample> kSample = kSampleFields;

TEST(FieldTableTest, LayoutCheckFindsOverlapsAndAMisplacedRestText) {
  EXPECT_TRUE(FieldsLaidOut(kSample, 0));
  EXPECT_EQ(FixedSize(kSample, 0), 12u);
  // Offsets below the base lie in the head.
  EXPECT_FALSE(FieldsLaidOut(kSample, 4));

  constexpr std::array overlapping{Number<&Sample::id>(0, nullptr, kReadUnsigned),
                                   Number<&Sample::port>(3, nullptr, kReadUnsigned)};
  static_assert(!FieldsLaidOut<Sample>(overlapping, 0));
  constexpr std::array restFirst{Text<&Sample::note>(VornWire::kRestText, nullptr),
                                 Text<&Sample::name>(VornWire::kCountedText, nullptr)};
  static_assert(!FieldsLaidOut<Sample>(restFirst, 0));
}

TEST(FieldTableTest, BothFormsComeFromTheOneTable) {
  Sample sample;
  sample.id = 0x01020304;
  sample.level = 5;
  sample.port = 0xABCD;
  sample.name = "abc";
  sample.note = "xy";
  std::vector<uint8_t> body;
  ASSERT_TRUE(PutFields(sample, kSample, 0, body));
  EXPECT_EQ(body, Hex("04 03 02 01 05 CD AB 00 61 62 63 00 02 00 78 79"));
  EXPECT_EQ(FieldsBodySize(sample, kSample, 0), body.size());

  Sample read;
  ByteReader reader(body.data(), body.size());
  ASSERT_TRUE(ReadFields(read, kSample, 0, reader));
  EXPECT_EQ(FieldsXML(read, kSample),
            "<Id>16909060</Id>\n<Name>abc</Name>\n<Level>5</Level>\n<Port>43981</Port>\n<Note>xy</Note>\n");

  Sample fromText;
  ASSERT_TRUE(FieldsFromXML(fromText, kSample, FieldsXML(read, kSample)));
  std::vector<uint8_t> again;
  ASSERT_TRUE(PutFields(fromText, kSample, 0, again));
  EXPECT_EQ(again, body);

  // A name that leaves no room for its zero byte is refused in both forms.
  sample.name = "abcd";
  std::vector<uint8_t> refused;
  EXPECT_FALSE(PutFields(sample, kSample, 0, refused));
  EXPECT_FALSE(FieldsFromXML(fromText, kSample, "<Name>abcd</Name>\n"));
  // A counted text that runs past the bytes is refused, nothing read beyond them.
  body[12] = 3;
  ByteReader shortReader(body.data(), body.size());
  EXPECT_FALSE(ReadFields(read, kSample, 0, shortReader));
}

// The member's type sets the field's range: a signed byte takes 0 to 127 where it is checked, and
// its 32-bit pattern where it is read strictly; a number read signed keeps its bit pattern.
TEST(FieldTableTest, NumberRulesTakeTheirRangeFromTheMember) {
  const VornField<Sample>& level = kSampleFields[2];
  const VornField<Sample>& port = kSampleFields[3];
  struct Case {
    const VornField<Sample>* field;
    VornTextRead read;
    const char* text;
    bool accepted;
    uint32_t number;
  };
  const Case cases[] = {
      {&level, kReadChecked, "127", true, 127},
      {&level, kReadChecked, "128", false, 0},
      {&level, kReadChecked, "-1", false, 0},
      {&level, kReadChecked, "", true, 0},
      {&level, kReadStrict, "4294967168", true, 0xFFFFFF80u},
      {&level, kReadStrict, "200", false, 0},
      {&port, kReadStrict, "65535", true, 65535},
      {&port, kReadStrict, "65536", false, 0},
      {&port, kReadStrict, "", false, 0},
      {&port, kReadSigned, "-2", true, 0xFFFFFFFEu},
      {&port, kReadFlag, "7", true, 1},
  };
  for (const Case& c : cases) {
    VornFieldInfo info = *c.field;
    info.read = c.read;
    uint32_t number = 0;
    EXPECT_EQ(NumberFromText(info, c.text, number), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(number, c.number) << c.text;
    }
  }

  Sample sample;
  level.set(sample, 0xFFFFFF80u);
  EXPECT_EQ(sample.level, -128);
  EXPECT_EQ(level.get(sample), 0xFFFFFF80u);
  EXPECT_FALSE(FieldsNonNegative(sample, kSample, kTextNonNegative));
  EXPECT_TRUE(FieldsNonNegative(sample, kSample, kPackedNonNegative));
}

}  // namespace
