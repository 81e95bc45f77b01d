#pragma once
// The seed corpus of a fuzz target as the tests keep it: one file per named seed in a folder of
// fuzz/corpus. The seeds are written out when VORN_WRITE_CORPUS is set (after a change to them).

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

struct CorpusSeed {
  std::string name;
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> ReadCorpusFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every seed is stored in folder byte for byte.
inline void ExpectCorpusHoldsSeeds(const std::filesystem::path& folder, const std::vector<CorpusSeed>& seeds) {
  const bool write = std::getenv("VORN_WRITE_CORPUS") != nullptr;
  for (const CorpusSeed& seed : seeds) {
    const std::filesystem::path file = folder / seed.name;
    if (write) {
      std::filesystem::create_directories(folder);
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
    }
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(ReadCorpusFile(file), seed.bytes) << seed.name;
  }
}

// The contents of every file in folder.
inline std::vector<std::vector<uint8_t>> ReadCorpus(const std::filesystem::path& folder) {
  std::vector<std::vector<uint8_t>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(ReadCorpusFile(entry.path()));
  return files;
}

}  // namespace testsupport
