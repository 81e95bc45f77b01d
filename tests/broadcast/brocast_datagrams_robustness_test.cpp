// The datagrams the broadcast library receives against their fuzz seeds, prefixes and random edits
// of them, and the seed corpus replayed.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/brocast_datagrams.h"
#include "tests/support/default_keys.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

// Most seeds are encoded with the default codec, so that they get through decoding and exercise
// the handling of the elements; random bytes alone would rarely carry the marker.
std::vector<FuzzSeed> Seeds() {
  const BrocastIdentity bob{7, "bob", "10.0.0.7", 3, "v1"};
  // The nested SID puts a tag where a number is expected. The zero byte is appended as a char, so
  // the string keeps it and the tail behind it. The oversized seed is one byte past
  // kMaxBrocastPayload, the smallest size over the limit.
  return {
      {"version_question", BytesOf(EncodeBrocast(testsupport::DefaultCodec(), BrocastVersionQuestion(7, 4294967295u))),
       true},
      {"version_answer", BytesOf(EncodeBrocast(testsupport::DefaultCodec(), BrocastVersionAnswer(bob, "65537"))), true},
      {"server_broadcast",
       BytesOf(EncodeBrocast(testsupport::DefaultCodec(), BrocastServerBroadcast("BROURL", "http://x/"))), true},
      {"question_with_tags_in_its_number",
       BytesOf(EncodeBrocast(testsupport::DefaultCodec(),
                             std::string(kBrocastMarker) + "<PEERMSGTYPE>GETVERSION</PEERMSGTYPE><SID><SID>9</SID>")),
       true},
      {"zero_byte_ends_the_payload",
       BytesOf(EncodeBrocast(testsupport::DefaultCodec(), BrocastServerMessage("LOGINMSG", 1, "v")) + '\0' + "tail"),
       true},
      {"elements_only", BytesOf("<PEERMSGTYPE>GETVERSION</PEERMSGTYPE>\n<SID>12</SID>\n"), true},
      {"longer_than_taken", BytesOf(std::string(kMaxBrocastPayload + 1, 'Q')), false},
      {"empty", {}, true},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedBrocastDatagram(data, size); }

// Feed and Seeds are handed over by name, so both must be declared above this line.
VORN_FUZZ_REPLAY_TESTS(BrocastDatagramsRobustnessTest, Feed, Seeds, "brocast_datagrams", 300, 20240623)

}  // namespace
