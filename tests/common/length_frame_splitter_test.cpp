/*
 * Tests the splitter that cuts a byte stream into frames, each a four-byte length followed by its
 * payload. Split feeds a stream in small pieces and collects what Take returns, so the tests can
 * check that the cuts don't matter and where a bad length stops the stream.
 */
#include "common/net/length_frame_splitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Next = net::LengthFrameSplitter::Next;

// The length is written low byte first: a payload of 17 bytes starts with 17, 0, 0, 0.
std::string Frame(const std::string& payload) {
  const auto n = static_cast<uint32_t>(payload.size());
  return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 24)} +
         payload;
}

// Feeds the stream in pieces of the given size, taking every whole frame after each piece.
std::vector<std::string> Split(const std::string& stream, size_t piece, Next& last) {
  // Payloads may have at most 16 bytes here; the cases of 16 and 17 below rely on it.
  net::LengthFrameSplitter frames(16);
  std::vector<std::string> taken;
  last = Next::kNeedMore;
  for (size_t at = 0; at < stream.size() && last != Next::kBad; at += piece) {
    frames.Feed(stream.data() + at, std::min(piece, stream.size() - at));
    std::string payload;
    while ((last = frames.Take(payload)) == Next::kFrame) taken.push_back(payload);
  }
  return taken;
}

TEST(LengthFrameSplitter, FramesComeOutWholeHoweverTheReadsCutThem) {
  const std::string stream = Frame("one") + Frame("a longer frame") + Frame("x");
  // Sizes 1 and 3 cut inside the length, 4 ends right after the first one, and 100 delivers all 30
  // bytes at once.
  for (size_t piece : {1u, 3u, 4u, 5u, 7u, 100u}) {
    Next last;
    EXPECT_EQ(Split(stream, piece, last), (std::vector<std::string>{"one", "a longer frame", "x"})) << piece;
    EXPECT_EQ(last, Next::kNeedMore) << piece;
  }
}

TEST(LengthFrameSplitter, ALengthOfZeroOrAboveTheLimitEndsTheStream) {
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> before;
  };
  const std::vector<Case> cases = {
      {"zero length", Frame("ok") + Frame(""), {"ok"}},
      {"above the limit", Frame("ok") + Frame(std::string(17, 'z')), {"ok"}},
      {"at the limit", Frame(std::string(16, 'z')), {std::string(16, 'z')}},
  };
  for (const Case& c : cases) {
    Next last;
    EXPECT_EQ(Split(c.stream, 5, last), c.before) << c.name;
    EXPECT_EQ(last == Next::kBad, std::string(c.name) != "at the limit") << c.name;
  }
}

}  // namespace
