// The database reader on bytes in memory: every prefix of a database and the fuzz corpus seeds
// are read without reading past the bytes (the sanitizers watch), always with an answer.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "iplookup/ip_database.h"
#include "tests/support/ip_database_builder.h"
#include "tests/support/file_bytes.h"

#ifndef VORN_FUZZ_CORPUS_DIR
#error "VORN_FUZZ_CORPUS_DIR must name fuzz/corpus"
#endif

namespace {

using testsupport::Ip;
using Builder = testsupport::IpDatabaseBuilder;

// Builds four ranges, each stored in a different layout, so that a cut at some length falls inside
// the data of each kind: text in place, a moved text, a moved record and a moved area.
std::vector<uint8_t> Database() {
  Builder db;
  db.Add(Ip(1, 0, 0, 0), Ip(1, 0, 0, 255), "One", "A", Builder::Layout::kInPlace);
  db.Add(Ip(2, 0, 0, 0), Ip(2, 0, 0, 255), "Two", "B", Builder::Layout::kTextPointer);
  db.Add(Ip(3, 0, 0, 0), Ip(3, 0, 0, 255), "Three", "C", Builder::Layout::kRecordPointer);
  db.Add(Ip(4, 0, 0, 0), Ip(4, 0, 0, 255), "Four", "D", Builder::Layout::kAreaPointer);
  return db.Build();
}

TEST(IpDatabase, EveryPrefixOfADatabaseIsReadSafely) {
  const std::vector<uint8_t> bytes = Database();
  // One address inside each range, plus the two ends of the address space, which no range holds.
  const std::vector<uint32_t> addresses = {Ip(1, 0, 0, 1), Ip(2, 0, 0, 1), Ip(3, 0, 0, 1), Ip(4, 0, 0, 1), 0,
                                           0xFFFFFFFF};
  // Length 0 is an empty database and the last length is the whole one, so both ends are tried. A
  // cut may lose the answer, but the text must never be empty. At most 78 bytes leave room for a
  // closing zero in 79.
  for (size_t length = 0; length <= bytes.size(); ++length) {
    const MemorySource source(bytes.data(), length);
    for (uint32_t address : addresses) {
      const IpLocation location = LookUpIpLocation(source, address);
      EXPECT_FALSE(location.text.empty()) << length;
      EXPECT_LE(location.text.size(), 78u);
    }
  }
  // The uncut bytes must still give real answers; otherwise a reader that always answered with its
  // fallback text would pass the loop above.
  const MemorySource whole(bytes.data(), bytes.size());
  EXPECT_EQ(LookUpIpLocation(whole, Ip(3, 0, 0, 1)).text, "ThreeC");
  EXPECT_EQ(LookUpIpLocation(whole, Ip(4, 0, 0, 1)).text, "FourD");
}

TEST(IpDatabase, CorpusSeedsAreReadSafely) {
  const std::filesystem::path corpus = std::filesystem::path(VORN_FUZZ_CORPUS_DIR) / "ip_database";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = testsupport::ReadBytes(entry.path().string());
    const MemorySource source(bytes.data(), bytes.size());
    for (uint32_t address : {0u, Ip(1, 0, 0, 1), Ip(7, 0, 0, 1), 0xFFFFFFFFu}) {
      EXPECT_LE(LookUpIpLocation(source, address).text.size(), 78u) << entry.path();
    }
    ++seeds;
  }
  // An empty corpus folder would run no check at all and still pass, so a minimum number of seeds
  // is required.
  EXPECT_GE(seeds, 3);
}

}  // namespace
