#pragma once
// A partial download's files as a block writer resumes them: the bitmap ".blk" from the input,
// the data file ".map" of a length the input gives (or either missing), for a file of a size the
// input gives. Once begun, the writer is asked for its ranges, every block it lacks is written,
// and it is finished. For the fuzz target and the test that replays its seeds.
//
// The input: 4 bytes of the file size and 4 bytes of the data file's length (little-endian, each
// taken modulo a bound of a few blocks), one byte of flags (bit 0: no ".map", bit 1: no ".blk"),
// then the bytes of ".blk".

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/clock.h"
#include "service/transfer/block_map_file.h"
#include "service/transfer/block_writer.h"

class SilentBlockWriterLinks : public DownloadReportSink, public PointsCharge {
 public:
  void ReportDownload(const std::string&, uint64_t) override {}
  void QueueChgAccount(int32_t, const std::string&) override {}
};

// A folder of this process for the download's files, removed at its end.
inline const std::string& BlockMapFuzzFolder() {
  static const FuzzTempFolder folder("vorn-block-map-fuzz");
  return folder.Path();
}

inline uint32_t LittleEndianWord(const uint8_t* data) {
  return static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 | static_cast<uint32_t>(data[2]) << 16 |
         static_cast<uint32_t>(data[3]) << 24;
}

// 1 when the writer resumed or began the download, 0 when it refused the files.
inline size_t FeedBlockMapFiles(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  constexpr uint64_t kMostBlocks = 6;
  const uint64_t fileSize = LittleEndianWord(data) % (kMostBlocks * kBlockSize + 1);
  const uint64_t mapLength = LittleEndianWord(data + 4) % (fileSize + 2 * kBlockSize + 1);
  const uint8_t flags = data[8];
  const std::string folder = BlockMapFuzzFolder();
  const std::string target = folder + "/f.bin";
  const std::string stem = BlockMapFile::StemFor(folder + "/", "f.bin");
  const std::string map = stem + BlockMapFile::kDataSuffix;
  const std::string bitmap = stem + BlockMapFile::kBitmapSuffix;
  std::error_code ignored;
  for (const std::string& path : {target, map, bitmap, stem + BlockMapFile::kBitmapTempSuffix}) {
    std::filesystem::remove(path, ignored);
  }
  if ((flags & 1) == 0) {
    std::ofstream(map, std::ios::binary).close();
    std::filesystem::resize_file(map, mapLength, ignored);
  }
  if ((flags & 2) == 0) {
    std::ofstream(bitmap, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 9), static_cast<std::streamsize>(size - 9));
  }

  SilentBlockWriterLinks links;
  platform::Clock clock;
  clock.SetScale(0);
  BlockWriter writer({links, links, clock}, {kMostBlocks * kBlockSize, 1000000});
  if (!writer.Begin(target, static_cast<uint32_t>(fileSize), 0, "")) return 0;
  const uint32_t count = BlockCount(fileSize);
  // Every range it gives lies in the file; the blocks it lacks are written.
  const std::vector<uint8_t> zeros(kBlockSize, 0);
  uint32_t first = 0, last = 0;
  for (uint32_t ranges = 0; ranges <= count + 1 && writer.NextRange(first, last); ++ranges) {
    FuzzCheck(first <= last && last < count, "a range lies in the file");
    for (uint32_t b = first; b <= last; ++b) {
      if (writer.HasBlock(b)) continue;
      const BlockWriter::WriteResult written = writer.WriteBlock({b, BlockByteCount(fileSize, b), zeros.data()});
      FuzzCheck(written == BlockWriter::WriteResult::kWritten, "a lacking block is taken");
    }
  }
  FuzzCheck(writer.IsComplete(), "no block is lacking once every range is written");
  const BlockWriter::FinishResult end = writer.Finish();
  FuzzCheck(end.Closed(), "the only user closes the download");
  FuzzCheck(end.state == BlockWriter::EndState::kComplete, "a resumed download finishes complete");
  FuzzCheck(std::filesystem::file_size(target, ignored) == fileSize, "the finished file has its size");
  return 1;
}
