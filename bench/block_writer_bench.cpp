// Writes a download through BlockWriter as several sources deliver it (four threads, each taking
// runs of 10 blocks and writing each run as a peer source writes a run that came whole, so runs
// interleave) and compares it with
// "dd bs=1M conv=fdatasync" writing as many bytes into the same folder. Rounds alternate the two;
// prints the machine, then one figure per line: MiB/s of both (best and median), their ratio, and
// the median of the ratios of the rounds (each round runs the two back to back).
// Usage: block_writer_bench [folder] [MiB] [rounds]   (defaults: ., 1024, 5)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/transfer/block_writer.h"
#include "tests/support/silent_block_writer_links.h"

extern char** environ;

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Seconds for the whole download, Begin to the Finish that moves it onto the target; < 0 on failure.
double WriteDownload(const std::string& target, uint64_t size, unsigned sources) {
  testsupport::SilentReports reports;
  testsupport::SilentPoints points;
  platform::Clock clock;
  BlockWriter writer({reports, points, clock});
  const auto start = std::chrono::steady_clock::now();
  if (!writer.Begin(target, static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32), "")) return -1;
  for (unsigned i = 1; i < sources; ++i) writer.AddUser(static_cast<uint32_t>(size), static_cast<uint32_t>(size >> 32));
  std::vector<std::thread> threads;
  std::atomic<bool> failed{false};
  for (unsigned s = 0; s < sources; ++s) {
    threads.emplace_back([&, s] {
      // One buffer per block of a run, as a source keeps the frames of a run until it is whole.
      std::vector<std::vector<uint8_t>> data(kBlocksPerRun, std::vector<uint8_t>(kBlockSize));
      for (auto& block : data) {
        for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>((i * 2654435761u >> 13) + s);
      }
      uint32_t first = 0, last = 0;
      while (writer.NextRange(first, last)) {
        std::vector<BlockRecord> run;
        for (uint32_t b = first; b <= last; ++b) {
          data[b - first][0] = static_cast<uint8_t>(b);
          run.push_back({b, writer.ExpectedByteCount(b), data[b - first].data()});
        }
        for (BlockWriter::WriteResult result : writer.WriteBlocks(run)) {
          if (result == BlockWriter::WriteResult::kFailed) {
            failed = true;
            return;
          }
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  BlockWriter::FinishResult end;
  for (unsigned s = 0; s < sources; ++s) end = writer.Finish();
  const double seconds = Seconds(start);
  return failed || end.state != BlockWriter::EndState::kComplete ? -1 : seconds;
}

// Seconds dd takes to write mib MiB with an fdatasync at the end; < 0 on failure.
double RunDd(const std::string& path, uint64_t mib) {
  std::vector<std::string> args = {
      "dd", "if=/dev/zero", "of=" + path, "bs=1M", "count=" + std::to_string(mib), "conv=fdatasync", "status=none"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawnp(&pid, "dd", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(start);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : ".";
  const uint64_t mib = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
  if (mib == 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: block_writer_bench [folder] [MiB] [rounds]\n");
    return 2;
  }
  const uint64_t size = mib << 20;
  const std::string target = platform::JoinPath(folder, "block-writer-bench.bin");
  const std::string ddFile = platform::JoinPath(folder, "dd-bench.bin");
  // The writer's diagnostic lines go to standard output: they are kept out of the figures.
  bench::FigureOutput out;
  out.Machine();
  bench::Samples writerRate, ddRate, ratio;
  for (int round = 0; round < rounds; ++round) {
    const double dd = RunDd(ddFile, mib);
    platform::RemoveFile(ddFile);
    const double ours = WriteDownload(target, size, 4);
    platform::RemoveFile(target);
    if (dd < 0 || ours < 0) {
      std::fprintf(stderr, "round %d failed (dd %.3f s, writer %.3f s)\n", round, dd, ours);
      return 1;
    }
    writerRate.Add(static_cast<double>(mib) / ours);
    ddRate.Add(static_cast<double>(mib) / dd);
    // The two of one round ran back to back, under the same load.
    ratio.Add(dd / ours);
  }
  out.Figure("file_mib", static_cast<double>(mib), 0);
  out.Figure("rounds", rounds, 0);
  out.BestAndMedian("blockwriter_mib_per_s", writerRate, true);
  out.BestAndMedian("dd_mib_per_s", ddRate, true);
  out.Figure("ratio_best", writerRate.Max() / ddRate.Max(), 2);
  out.Figure("ratio_median", writerRate.Median() / ddRate.Median(), 2);
  out.Figure("round_ratio_median", ratio.Median(), 2);
  out.LoadAtEnd();
  return 0;
}
