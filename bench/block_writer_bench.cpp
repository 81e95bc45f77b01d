// Writes a download through BlockWriter as several sources deliver it (four threads, each taking
// runs of 10 blocks and writing them as they come, so runs interleave) and compares it with
// "dd bs=1M conv=fdatasync" writing as many bytes into the same folder. Rounds alternate the two;
// the best round of each counts. Prints one figure per line (MiB/s and their ratio).
// Usage: block_writer_bench [folder] [MiB] [rounds]   (defaults: ., 1024, 3)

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
      std::vector<uint8_t> data(kBlockSize);
      for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>((i * 2654435761u >> 13) + s);
      uint32_t first = 0, last = 0;
      while (writer.NextRange(first, last)) {
        for (uint32_t b = first; b <= last; ++b) {
          data[0] = static_cast<uint8_t>(b);
          if (writer.WriteBlock({b, writer.ExpectedByteCount(b), data.data()}) == BlockWriter::WriteResult::kFailed) {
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
  std::vector<std::string> args = {"dd", "if=/dev/zero", "of=" + path, "bs=1M", "count=" + std::to_string(mib),
                                   "conv=fdatasync", "status=none"};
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
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
  if (mib == 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: block_writer_bench [folder] [MiB] [rounds]\n");
    return 2;
  }
  const uint64_t size = mib << 20;
  const std::string target = platform::JoinPath(folder, "block-writer-bench.bin");
  const std::string ddFile = platform::JoinPath(folder, "dd-bench.bin");
  // The writer's diagnostic lines go to standard output: keep them out of the figures.
  std::fflush(stdout);
  const int figures = ::dup(STDOUT_FILENO);
  const int quiet = ::open("/dev/null", O_WRONLY);
  if (figures < 0 || quiet < 0 || ::dup2(quiet, STDOUT_FILENO) < 0) return 1;
  ::close(quiet);
  double bestWriter = 1e30, bestDd = 1e30;
  for (int round = 0; round < rounds; ++round) {
    const double dd = RunDd(ddFile, mib);
    platform::RemoveFile(ddFile);
    const double ours = WriteDownload(target, size, 4);
    platform::RemoveFile(target);
    if (dd < 0 || ours < 0) {
      std::fprintf(stderr, "round %d failed (dd %.3f s, writer %.3f s)\n", round, dd, ours);
      return 1;
    }
    if (dd < bestDd) bestDd = dd;
    if (ours < bestWriter) bestWriter = ours;
  }
  std::fflush(stdout);
  ::dup2(figures, STDOUT_FILENO);
  ::close(figures);
  const double writerRate = static_cast<double>(mib) / bestWriter;
  const double ddRate = static_cast<double>(mib) / bestDd;
  std::printf("blockwriter_mib_per_s %.1f\n", writerRate);
  std::printf("dd_mib_per_s %.1f\n", ddRate);
  std::printf("ratio %.2f\n", writerRate / ddRate);
  return 0;
}
