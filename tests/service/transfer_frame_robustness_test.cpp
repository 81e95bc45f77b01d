// Every transfer-frame reader against prefixes and random mutations of valid frames, and the fuzz
// seed corpus replayed. Run under the sanitizers, any read past a frame fails the test.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/transfer_frame_readers.h"
#include "tests/support/seed_corpus.h"

#ifndef VORN_FUZZ_CORPUS_DIR
#error "VORN_FUZZ_CORPUS_DIR must name fuzz/corpus"
#endif

namespace {

using Seed = testsupport::CorpusSeed;

std::vector<uint8_t> BytesOf(const OutFrame& frame) {
  const auto* p = reinterpret_cast<const uint8_t*>(frame.data.get());
  return {p, p + frame.length};
}

std::vector<Seed> Seeds() {
  std::vector<Seed> seeds = {
      {"accept", BytesOf(MakeBareFrame(kFrameAccept))},
      {"close", BytesOf(MakeCloseFrame())},
      {"client_info", BytesOf(MakeClientInfoFrame(77, 1234))},
      {"request_file", BytesOf(MakeRequestFileFrame("/music/a.mp3"))},
      {"request_blocks", BytesOf(MakeRequestBlocksFrame(10, 19))},
      {"file_size", BytesOf(MakeFileSizeFrame(120001, 0))},
      {"error", BytesOf(MakeErrorFrame(kErrorFile, NoSuchFileText()))},
      {"value", BytesOf(MakeValueFrame(5))},
  };
  std::vector<uint8_t> block(kBlockFrameSize, 0);
  FillBlockFrameHead(reinterpret_cast<char*>(block.data()), 2, 1);
  block[16] = 0x5A;
  seeds.push_back({"block_last", block});
  return seeds;
}

// Feeds a copy of exactly the given bytes, so that a read past them is caught.
size_t Feed(const std::vector<uint8_t>& bytes) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return FeedTransferFrameReaders(exact.get(), bytes.size());
}

// Changes a few bytes, mostly in the head and the fields behind it.
std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, std::mt19937& random) {
  if (bytes.empty()) return bytes;
  const size_t span = std::min<size_t>(bytes.size(), 24);
  const int changes = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < changes; ++i) {
    const size_t at = random() % 4 == 0 ? random() % bytes.size() : random() % span;
    bytes[at] = static_cast<uint8_t>(random());
  }
  if (random() % 8 == 0) bytes.resize(random() % (bytes.size() + 1));
  return bytes;
}

TEST(TransferFrameRobustnessTest, EveryPrefixOfEverySeed) {
  for (const Seed& seed : Seeds()) {
    EXPECT_EQ(Feed(seed.bytes), 1u) << seed.name;
    const size_t step = seed.bytes.size() > 1000 ? 997 : 1;
    for (size_t length = 0; length < seed.bytes.size(); length += step) {
      const std::vector<uint8_t> prefix(seed.bytes.begin(), seed.bytes.begin() + static_cast<long>(length));
      EXPECT_EQ(Feed(prefix), 0u) << seed.name << " cut to " << length;
    }
  }
}

TEST(TransferFrameRobustnessTest, RandomMutationsOfEverySeed) {
  std::mt19937 random(20090325);
  for (const Seed& seed : Seeds()) {
    const int rounds = seed.bytes.size() > 1000 ? 300 : 3000;
    for (int round = 0; round < rounds; ++round) Feed(Mutate(seed.bytes, random));
  }
}

std::filesystem::path CorpusDir() { return std::filesystem::path(VORN_FUZZ_CORPUS_DIR) / "transfer_frames"; }

// Writes the seeds out when VORN_WRITE_CORPUS is set, after a change to the seeds.
TEST(TransferFrameRobustnessTest, SeedCorpusHoldsEverySeed) {
  testsupport::ExpectCorpusHoldsSeeds(CorpusDir(), Seeds());
}

TEST(TransferFrameRobustnessTest, SeedCorpusReplays) {
  size_t files = 0;
  size_t accepted = 0;
  for (const std::vector<uint8_t>& bytes : testsupport::ReadCorpus(CorpusDir())) {
    ++files;
    accepted += Feed(bytes);
  }
  EXPECT_GE(files, Seeds().size());
  EXPECT_EQ(accepted, files);
}

}  // namespace
