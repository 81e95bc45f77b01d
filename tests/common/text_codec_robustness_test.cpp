// Base64 and the keyed text codec against their fuzz seeds, prefixes and random edits of them, and
// the seed corpus replayed; the driver decodes into buffers of exactly the size asked for.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/text_codec.h"
#include "tests/support/default_keys.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::vector<FuzzSeed> Seeds() {
  return {
      {"padded_twice", BytesOf("SGk="), true},
      {"padded_once", BytesOf("SGVsbG8="), true},
      {"unpadded", BytesOf("SGVsbG8h"), true},
      {"stray_bits", BytesOf("AB=="), true},
      {"encoded_text", BytesOf(testsupport::DefaultCodec().Encode("password")), true},
      {"only_padding", BytesOf("===="), false},
      {"padding_inside", BytesOf("AB=CDEFG"), false},
      {"three_paddings", BytesOf("A==="), false},
      {"length_not_a_multiple_of_four", BytesOf("SGVsbG8"), false},
      {"outside_the_alphabet", BytesOf("SG\x80sbG8h"), false},
      {"binary", {0x00, 0xFF, 0x3D, 0x3D, 0x0A, 0x0D, 0x2B, 0x2F}, false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedTextCodec(data, size); }

VORN_FUZZ_REPLAY_TESTS(TextCodecRobustnessTest, Feed, Seeds, "text_codec", 2000, 20240619)

}  // namespace
