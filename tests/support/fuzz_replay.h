#pragma once
// Feeding a fuzz driver from an ordinary test: each input from an allocation of exactly its size
// (so that a read past it is caught under AddressSanitizer), every prefix and random edits of the
// seeds, and the files of a seed corpus.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/log_capture.h"
#include "tests/support/seed_corpus.h"

#ifndef VORN_FUZZ_CORPUS_DIR
#error "VORN_FUZZ_CORPUS_DIR must name fuzz/corpus"
#endif

namespace testsupport {

// A seed of a fuzz corpus and whether its driver reads something from it (a count above 0).
struct FuzzSeed {
  std::string name;
  std::vector<uint8_t> bytes;
  bool read;
};

inline std::vector<CorpusSeed> CorpusSeedsOf(const std::vector<FuzzSeed>& seeds) {
  std::vector<CorpusSeed> corpus;
  for (const FuzzSeed& seed : seeds) corpus.push_back({seed.name, seed.bytes});
  return corpus;
}

inline std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Feeds a copy of exactly the bytes; feed takes (const uint8_t*, size_t) and returns a count.
template <class Feed>
size_t FeedExactly(const Feed& feed, const std::vector<uint8_t>& bytes) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return feed(exact.get(), bytes.size());
}

// One to four random edits: a flipped byte, a byte at an extreme, the end cut off, bytes appended.
inline std::vector<uint8_t> MutateBytes(std::vector<uint8_t> bytes, std::mt19937& random) {
  auto pick = [&](size_t bound) { return std::uniform_int_distribution<size_t>(0, bound)(random); };
  for (size_t edits = 1 + pick(3); edits > 0; --edits) {
    switch (pick(3)) {
      case 0:
        if (!bytes.empty()) bytes[pick(bytes.size() - 1)] ^= static_cast<uint8_t>(1 + pick(254));
        break;
      case 1:
        if (!bytes.empty()) bytes[pick(bytes.size() - 1)] = pick(1) ? 0xFF : 0x00;
        break;
      case 2:
        bytes.resize(pick(bytes.size()));
        break;
      default:
        for (size_t i = pick(16); i > 0; --i) bytes.push_back(static_cast<uint8_t>(pick(255)));
        break;
    }
  }
  return bytes;
}

// Each seed is read, or refused, as its table says.
template <class Feed>
void ExpectSeedsReadAsMeant(const Feed& feed, const std::vector<FuzzSeed>& seeds) {
  for (const FuzzSeed& seed : seeds) EXPECT_EQ(FeedExactly(feed, seed.bytes) > 0, seed.read) << seed.name;
}

// Every prefix of every seed (in steps for long ones) and rounds random edits of each.
template <class Feed>
void FeedPrefixesAndMutations(const Feed& feed, const std::vector<CorpusSeed>& seeds, int rounds, uint32_t randomSeed) {
  std::mt19937 random(randomSeed);
  for (const CorpusSeed& seed : seeds) {
    const size_t step = seed.bytes.size() / 200 + 1;
    for (size_t length = 0; length < seed.bytes.size(); length += step) {
      FeedExactly(feed,
                  std::vector<uint8_t>(seed.bytes.begin(), seed.bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    }
    for (int round = 0; round < rounds; ++round) FeedExactly(feed, MutateBytes(seed.bytes, random));
  }
}

// Feeds every file of a corpus folder; how many files there were.
template <class Feed>
size_t ReplayCorpus(const Feed& feed, const std::filesystem::path& folder) {
  size_t files = 0;
  for (const std::vector<uint8_t>& bytes : ReadCorpus(folder)) {
    FeedExactly(feed, bytes);
    ++files;
  }
  return files;
}

}  // namespace testsupport

// The tests every fuzz driver gets, in suite Suite: its seeds (seeds(), a vector of FuzzSeed) read
// or refused as their table says; every prefix of them and rounds random edits of each; the
// corpus folder fuzz/corpus/<folder> holding every seed (written out when VORN_WRITE_CORPUS is
// set, after a change to the seeds); and every file of that folder replayed. The console stays
// quiet meanwhile. feed is the driver, (const uint8_t*, size_t) -> count.
#define VORN_FUZZ_REPLAY_TESTS(Suite, feed, seeds, folder, rounds, randomSeed)                                        \
  TEST(Suite, SeedsAreReadOrRefusedAsMeant) {                                                                         \
    testsupport::LogSilencer silence;                                                                                 \
    testsupport::ExpectSeedsReadAsMeant(feed, seeds());                                                               \
  }                                                                                                                   \
  TEST(Suite, PrefixesAndMutationsOfEverySeed) {                                                                      \
    testsupport::LogSilencer silence;                                                                                 \
    testsupport::FeedPrefixesAndMutations(feed, testsupport::CorpusSeedsOf(seeds()), rounds, randomSeed);             \
  }                                                                                                                   \
  TEST(Suite, SeedCorpusHoldsEverySeed) {                                                                             \
    testsupport::ExpectCorpusHoldsSeeds(std::filesystem::path(VORN_FUZZ_CORPUS_DIR) / folder,                         \
                                        testsupport::CorpusSeedsOf(seeds()));                                         \
  }                                                                                                                   \
  TEST(Suite, SeedCorpusReplays) {                                                                                    \
    testsupport::LogSilencer silence;                                                                                 \
    EXPECT_GE(testsupport::ReplayCorpus(feed, std::filesystem::path(VORN_FUZZ_CORPUS_DIR) / folder), seeds().size()); \
  }
