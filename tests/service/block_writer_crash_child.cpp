// The process the crash test kills: downloads the pattern file of the given size into target
// through a block writer, three runs at a time with their blocks interleaved from the back, as
// several sources deliver them. After each block written it writes one byte to descriptor 3, so
// that the test kills it only once it has written. Exits 0 when the download completed, 1 otherwise.
//   block_writer_crash_child <target> <size> <flush bytes>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "service/transfer/block_writer.h"
#include "tests/support/silent_block_writer_links.h"
#include "tests/support/block_pattern.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  const std::string target = argv[1];
  const uint64_t size = std::strtoull(argv[2], nullptr, 10);
  testsupport::SilentReports reports;
  testsupport::SilentPoints points;
  platform::Clock clock;
  BlockWriter writer({reports, points, clock}, {std::strtoull(argv[3], nullptr, 10), 1000});
  if (!writer.Begin(target, static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32), "")) return 1;
  for (;;) {
    std::vector<uint32_t> blocks;
    uint32_t first = 0, last = 0;
    for (int run = 0; run < 3 && writer.NextRange(first, last); ++run) {
      for (uint32_t b = last + 1; b-- > first;) blocks.push_back(b);
    }
    if (blocks.empty()) break;
    for (uint32_t b : blocks) {
      const std::vector<uint8_t> data = testsupport::PatternBlock(size, b);
      if (writer.WriteBlock({b, static_cast<uint32_t>(data.size()), data.data()}) ==
          BlockWriter::WriteResult::kFailed) {
        return 1;
      }
      (void)!::write(3, "b", 1);
    }
  }
  return writer.Finish().state == BlockWriter::EndState::kComplete ? 0 : 1;
}
