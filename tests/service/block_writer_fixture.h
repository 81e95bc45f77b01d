#pragma once
// A block writer over a sandbox folder with recording stand-ins for the download report and the
// points charge, and a clock that moves only when the test steps it.

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/transfer/block_writer.h"
#include "tests/support/block_pattern.h"
#include "tests/support/temp_dir.h"

// The block numbers first to last.
inline std::set<uint32_t> Range(uint32_t first, uint32_t last) {
  std::set<uint32_t> blocks;
  for (uint32_t b = first; b <= last; ++b) blocks.insert(b);
  return blocks;
}

class RecordingReports : public DownloadReportSink {
 public:
  void ReportDownload(const std::string& localPath, uint64_t fileSize) override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.emplace_back(localPath, fileSize);
  }
  std::vector<std::pair<std::string, uint64_t>> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, uint64_t>> calls_;
};

class RecordingPoints : public PointsCharge {
 public:
  void QueueChgAccount(int32_t change, const std::string& reason) override {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.emplace_back(change, reason);
  }
  std::vector<std::pair<int32_t, std::string>> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<int32_t, std::string>> calls_;
};

class BlockWriterFixture : public testing::Test {
 protected:
  BlockWriterFixture() { clock_.SetScale(0); }

  std::unique_ptr<BlockWriter> MakeWriter(BlockWriter::FlushPolicy policy = {}) {
    return std::make_unique<BlockWriter>(BlockWriterLinks{reports_, points_, clock_}, policy);
  }
  // A begun writer for a file of size bytes at target (name in the sandbox by default).
  std::unique_ptr<BlockWriter> Begun(uint64_t size, const std::string& digest = "",
                                     BlockWriter::FlushPolicy policy = {}) {
    auto writer = MakeWriter(policy);
    EXPECT_TRUE(writer->Begin(target_, static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32), digest));
    return writer;
  }
  // Writes block b of the pattern file of that size.
  static BlockWriter::WriteResult WritePattern(BlockWriter& writer, uint64_t size, uint32_t b) {
    const std::vector<uint8_t> data = testsupport::PatternBlock(size, b);
    return writer.WriteBlock({b, static_cast<uint32_t>(data.size()), data.data()});
  }
  static bool Exists(const std::string& path) { return platform::FileExists(path); }

  testsupport::TempDir dir_;
  std::string target_ = dir_ / "file.bin";
  platform::Clock clock_;
  RecordingReports reports_;
  RecordingPoints points_;
};
