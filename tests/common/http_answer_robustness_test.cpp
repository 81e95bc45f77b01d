// The HTTP answer reader against its fuzz seeds, prefixes and random edits of them, and the seed
// corpus replayed; the driver checks that how an answer arrives in pieces changes nothing.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/http_answer.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::FuzzSeed;

// The shape byte (pieces of at most piece bytes, the bound picked by bound), then the answer.
std::vector<uint8_t> Answer(uint8_t piece, uint8_t bound, const std::string& answer) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(bound << 4 | piece)};
  bytes.insert(bytes.end(), answer.begin(), answer.end());
  return bytes;
}

const char kOk[] = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";

std::vector<FuzzSeed> Seeds() {
  return {
      {"length_given", Answer(0, 0, kOk), true},
      {"length_given_in_1_byte_pieces", Answer(1, 0, kOk), true},
      {"length_given_in_7_byte_pieces", Answer(7, 0, kOk), true},
      {"read_until_close", Answer(0, 0, "HTTP/1.1 200 OK\r\nServer: x\r\n\r\nthe body runs to the close"), true},
      {"lf_only_head", Answer(3, 0, "HTTP/1.0 200 OK\nContent-length:3\n\nabc"), true},
      {"bytes_past_the_length", Answer(0, 0, "HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"), true},
      {"length_given_twice_alike", Answer(0, 0, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nab"),
       true},
      {"body_at_its_bound", Answer(0, 7, kOk), true},       // bound 5
      {"length_past_its_bound", Answer(0, 6, kOk), false},  // bound 3
      {"body_past_its_bound", Answer(2, 6, "HTTP/1.0 200 OK\r\n\r\nhello"), false},
      {"not_found", Answer(0, 0, "HTTP/1.0 404 Not Found\r\nContent-Length: 5\r\n\r\nhello"), false},
      {"length_given_twice_apart", Answer(0, 0, "HTTP/1.0 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc"),
       false},
      {"length_not_a_number", Answer(0, 0, "HTTP/1.0 200 OK\r\nContent-Length: -1\r\n\r\nabc"), false},
      {"body_shorter_than_its_length", Answer(0, 0, "HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nhello"), false},
      {"empty_body", Answer(0, 0, "HTTP/1.0 200 OK\r\n\r\n"), false},
      {"no_end_of_head", Answer(0, 0, "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n"), false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedHttpAnswer(data, size); }

VORN_FUZZ_REPLAY_TESTS(HttpAnswerRobustnessTest, Feed, Seeds, "http_answer", 1000, 20240612)

}  // namespace
