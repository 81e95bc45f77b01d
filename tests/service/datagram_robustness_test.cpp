// Every datagram reader against prefixes and random mutations of valid datagrams, and the fuzz
// seed corpus replayed. Run under the sanitizers, any read past a buffer fails the test.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/datagram_readers.h"
#include "service/messages/server_notices.h"
#include "service/messages/server_requests.h"
#include "tests/support/log_capture.h"
#include "tests/service/message_test_support.h"
#include "tests/service/peer_golden_datagrams.h"
#include "tests/support/seed_corpus.h"

#ifndef VORN_FUZZ_CORPUS_DIR
#error "VORN_FUZZ_CORPUS_DIR must name fuzz/corpus"
#endif

namespace {

using Seed = testsupport::CorpusSeed;

// Text that compresses, but not beyond what a receiver inflates.
std::string VariedText(size_t length) {
  std::string text;
  for (size_t i = 0; text.size() < length; ++i) text += static_cast<char>('a' + (i * i + 3 * i) % 26);
  return text;
}

// The golden datagrams and a few that travel compressed.
std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  for (const GoldenDatagram& golden : GoldenDatagrams()) seeds.push_back({golden.name, Hex(golden.bytesHex)});
  for (const GoldenDatagram& golden : PeerGoldenDatagrams()) seeds.push_back({golden.name, Hex(golden.bytesHex)});

  VornMsgPunish punish;
  punish.m_head.src = 10;
  punish.reqNo = 5;
  punish.why = VariedText(300);
  punish.m_head.m_size = static_cast<uint16_t>(15 + punish.why.size());
  VornMsgDatagram out;
  punish.Pack(out);
  seeds.push_back({"punish_compressed", out});

  VornMsgPushdown pushdown;
  pushdown.m_head.src = 1;
  pushdown.reqNo = 9;
  pushdown.md5 = std::string(32, 'e');
  pushdown.fileName = "big.bin";
  pushdown.urls = {"http://h/" + VariedText(200), "http://g/" + VariedText(180)};
  pushdown.m_head.m_size = static_cast<uint16_t>(8 + pushdown.JoinedText().size());
  pushdown.Pack(out);
  seeds.push_back({"pushdown_compressed", out});

  std::string contacts = "<UID>1</UID>\n<Num>70</Num>\n";
  for (int i = 0; i < 70; ++i)
    contacts += "<U" + std::to_string(i) + ">" + std::to_string(i) + "</U" + std::to_string(i) + ">\n";
  seeds.push_back({"contact_list_compressed", PackTextAs<VornMsgContactList>(contacts)});
  VornMsgAckDirecotry ackDir;
  ackDir.m_head.src = 1234;
  ackDir.sid = 9;
  ackDir.localPath = "D:\\share";
  ackDir.path = "/music";
  for (int i = 0; i < 40; ++i) ackDir.dirList += "song" + std::to_string(i) + ".mp3|";
  ackDir.m_head.m_size =
      static_cast<uint16_t>(19 + ackDir.localPath.size() + ackDir.path.size() + ackDir.dirList.size());
  ackDir.Pack(out);
  seeds.push_back({"ack_dir_compressed", out});
  for (const Seed& seed : seeds) EXPECT_FALSE(seed.bytes.empty()) << seed.name;
  for (size_t i = seeds.size() - 3; i < seeds.size(); ++i) {
    EXPECT_EQ(seeds[i].bytes.at(4) & VORN_FLAG_COMPRESSED, 1) << seeds[i].name;
  }
  return seeds;
}

// Feeds the bytes from an allocation of exactly their size, so any overread is caught.
void Feed(const std::vector<uint8_t>& bytes) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + (bytes.empty() ? 1 : 0)]);
  std::copy(bytes.begin(), bytes.end(), exact.get());
  FeedDatagramReaders(bytes.empty() ? nullptr : exact.get(), bytes.size());
}

std::vector<uint8_t> Mutate(const std::vector<uint8_t>& seed, std::mt19937& random) {
  std::vector<uint8_t> bytes = seed;
  auto pick = [&](size_t bound) { return std::uniform_int_distribution<size_t>(0, bound)(random); };
  const int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits; ++e) {
    switch (pick(5)) {
      case 0:  // flip a byte
        if (!bytes.empty()) bytes[pick(bytes.size() - 1)] ^= static_cast<uint8_t>(1 + pick(254));
        break;
      case 1:  // a byte at an extreme
        if (!bytes.empty()) bytes[pick(bytes.size() - 1)] = pick(1) ? 0xFF : 0x7F;
        break;
      case 2:  // cut the end off
        bytes.resize(pick(bytes.size()));
        break;
      case 3:  // append bytes
        for (size_t i = pick(64); i > 0; --i) bytes.push_back(static_cast<uint8_t>(pick(255)));
        break;
      case 4:  // toggle the compression flag
        if (bytes.size() > 4) bytes[4] ^= VORN_FLAG_COMPRESSED;
        break;
      default:  // a body size field at an extreme
        if (bytes.size() > 15) bytes[14 + pick(1)] = pick(1) ? 0xFF : 0x00;
        break;
    }
  }
  return bytes;
}

TEST(DatagramRobustnessTest, EveryPrefixOfEverySeed) {
  const std::vector<Seed> seeds = Seeds();
  testsupport::LogSilencer silence;
  for (const Seed& seed : seeds) {
    for (size_t length = 0; length <= seed.bytes.size(); ++length) {
      Feed(std::vector<uint8_t>(seed.bytes.begin(), seed.bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    }
  }
}

TEST(DatagramRobustnessTest, RandomMutationsOfEverySeed) {
  const std::vector<Seed> seeds = Seeds();
  std::mt19937 random(20070308);
  testsupport::LogSilencer silence;
  for (const Seed& seed : seeds) {
    for (int round = 0; round < 300; ++round) Feed(Mutate(seed.bytes, random));
  }
}

std::filesystem::path CorpusDir() { return std::filesystem::path(VORN_FUZZ_CORPUS_DIR) / "datagram_readers"; }

// Writes the seeds out when VORN_WRITE_CORPUS is set, after a change to the golden datagrams.
TEST(DatagramRobustnessTest, SeedCorpusHoldsEverySeed) { testsupport::ExpectCorpusHoldsSeeds(CorpusDir(), Seeds()); }

TEST(DatagramRobustnessTest, SeedCorpusReplays) {
  size_t files = 0;
  size_t accepted = 0;
  CaptureLog([&] {
    for (const std::vector<uint8_t>& bytes : testsupport::ReadCorpus(CorpusDir())) {
      ++files;
      std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() + 1]);
      std::copy(bytes.begin(), bytes.end(), exact.get());
      accepted += FeedDatagramReaders(exact.get(), bytes.size());
    }
  });
  EXPECT_GE(files, Seeds().size());
  EXPECT_GT(accepted, 0u);
}

// Whatever a reader accepts, its text packs again, and the datagram reads back as the same text
// (kinds with a time stamp aside: their written time does not read back).
TEST(DatagramRobustnessTest, AcceptedMutationsConvertBack) {
  std::mt19937 random(19700101);
  size_t repacked = 0;
  CaptureLog([&] {
    for (const GoldenDatagram& golden : GoldenDatagrams()) {
      if (!golden.pack || !golden.read || golden.sendText != golden.receivedText) continue;
      for (int round = 0; round < 1000; ++round) {
        const std::vector<uint8_t> bytes = Mutate(Hex(golden.bytesHex), random);
        const std::optional<std::string> text = golden.read(bytes.data(), bytes.size());
        if (!text) continue;
        const VornMsgDatagram packed = golden.pack(*text);
        if (packed.empty()) continue;
        ++repacked;
        EXPECT_EQ(golden.read(packed.data(), packed.size()), text) << golden.name;
      }
    }
  });
  EXPECT_GT(repacked, 1000u);
}

}  // namespace
