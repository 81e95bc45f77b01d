#pragma once
// The HTTP answer reader of the downloads (update servers, word lists), fed as the download feeds
// it: one received chunk at a time until the answer is complete or the server closes. For the
// fuzz target and the test that replays its seeds.
//
// An input is one shape byte, then the answer. The shape byte: bits 0-3 the most bytes one
// receive gives (0: no limit), bits 4-7 pick the most the file may hold.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/http_answer_reader.h"
#include "fuzz/fuzz_check.h"

// The file-size bounds an input can pick from: the default, the server file, the word lists and
// a few small ones that the answers can reach.
inline uint64_t HttpAnswerBoundOf(uint8_t shape) {
  static const uint64_t bounds[16] = {16u << 20, 1u << 20, 4u << 20, 0,   1,   2,   3,    5,
                                      8,         13,       64,       100, 255, 256, 1000, 4096};
  return bounds[shape >> 4];
}

// Feeds answer in pieces of at most piece bytes (0: whole); true with the body when it is a whole
// answer.
inline bool ReadHttpAnswer(const char* answer, size_t size, size_t piece, uint64_t maxBytes, std::string& body) {
  HttpAnswerReader reader(maxBytes);
  body.clear();
  const auto sink = [&body](const char* data, size_t n) {
    body.append(data, n);
    return true;
  };
  size_t at = 0;
  while (!reader.Complete() && at < size) {
    const size_t n = piece == 0 ? size - at : std::min(piece, size - at);
    if (!reader.Feed(answer + at, n, sink)) return false;
    at += n;
  }
  return reader.Whole();
}

// 1 when the answer was whole, else 0.
inline size_t FeedHttpAnswer(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t shape = data[0];
  const char* answer = reinterpret_cast<const char*>(data + 1);
  const uint64_t maxBytes = HttpAnswerBoundOf(shape);
  std::string body;
  const bool whole = ReadHttpAnswer(answer, size - 1, shape & 0x0F, maxBytes, body);
  if (whole) FuzzCheck(!body.empty() && body.size() <= maxBytes, "a whole answer has a body within the bound");
  // How the answer arrives in pieces changes nothing of what is read.
  std::string inOne;
  FuzzCheck(ReadHttpAnswer(answer, size - 1, 0, maxBytes, inOne) == whole, "the pieces do not change the verdict");
  if (whole) FuzzCheck(inOne == body, "the pieces do not change the body");
  return whole ? 1 : 0;
}
