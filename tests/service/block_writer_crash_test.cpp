// A download killed at random moments: a child process writes blocks through a block writer and
// is killed with SIGKILL again and again, each time after it reported blocks written; after every
// kill each block that ".blk" marks must be on disk with its data, and the download finished at
// last must be byte-identical.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/block_pattern.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#ifndef VORN_CRASH_CHILD_PATH
#error "VORN_CRASH_CHILD_PATH must name the block writer child program"
#endif

extern char** environ;

namespace {

// The child, with its output thrown away and its reports of written blocks on a pipe.
class CrashChild {
 public:
  CrashChild(const std::string& target, uint64_t size, uint64_t flushBytes) {
    int reports[2];
    if (::pipe2(reports, O_CLOEXEC) != 0) return;
    reports_ = reports[0];
    const std::string program = VORN_CRASH_CHILD_PATH;
    std::vector<std::string> args = {program, target, std::to_string(size), std::to_string(flushBytes)};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, reports[1], 3);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(reports[1]);
  }
  ~CrashChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (reports_ >= 0) ::close(reports_);
  }
  bool Started() const { return pid_ > 0; }
  // True once the child reported count blocks written; false when it ended first.
  bool WaitForBlocks(int count) {
    char bytes[64];
    while (count > 0) {
      pollfd ready{reports_, POLLIN, 0};
      if (::poll(&ready, 1, 120000) != 1) return false;
      const ssize_t n = ::read(reports_, bytes, std::min<size_t>(sizeof bytes, static_cast<size_t>(count)));
      if (n <= 0) return false;
      count -= static_cast<int>(n);
    }
    return true;
  }
  void Kill() { ::kill(pid_, SIGKILL); }
  // The child's exit status once it has ended.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
};

// Blocks that ".blk" marks but whose bytes in ".map" are not those of the expected file.
std::vector<uint32_t> MarkedButNotOnDisk(const std::string& target, const std::string& expected) {
  const std::string data = testsupport::ReadBytes(target + ".map");
  std::vector<uint32_t> bad;
  for (uint32_t b : testsupport::MarkedBlocks(target + ".blk", BlockCount(expected.size()))) {
    const uint64_t offset = BlockOffset(b);
    const uint32_t count = BlockByteCount(expected.size(), b);
    if (data.size() < offset + count || std::memcmp(data.data() + offset, expected.data() + offset, count) != 0) {
      bad.push_back(b);
    }
  }
  return bad;
}

TEST(BlockWriterCrashTest, KilledDownloadsNeverMarkMissingBlocksAndFinishIntact) {
  testsupport::TempDir dir;
  const std::string target = dir / "crash.bin";
  const uint64_t size = 200 * 60000ull + 777;
  const uint64_t flushBytes = 60000;  // a bitmap rewrite after every block
  const std::string expected = testsupport::PatternFile(size);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> blocksBeforeKill(1, 24);

  // Each download is killed, some blocks after each start, until kKills kills are done; then a
  // child left alone completes it.
  constexpr int kKills = 40;
  int kills = 0;
  int downloads = 0;
  while (downloads == 0 || kills < kKills) {
    for (;;) {
      CrashChild child(target, size, flushBytes);
      ASSERT_TRUE(child.Started());
      // Killed after a random number of reported blocks, on its way through the next one.
      if (kills < kKills && child.WaitForBlocks(blocksBeforeKill(random))) child.Kill();
      const int status = child.Wait();
      if (WIFEXITED(status)) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
        break;
      }
      ++kills;
      // Killed after its last step had moved the finished file into place, before the bitmap went:
      // the download is complete, and the next one starts afresh over the bitmap left behind.
      if (!std::filesystem::exists(target + ".map") && std::filesystem::exists(target)) {
        ASSERT_EQ(testsupport::ReadBytes(target), expected) << "after kill " << kills;
        break;
      }
      const std::vector<uint32_t> bad = MarkedButNotOnDisk(target, expected);
      ASSERT_TRUE(bad.empty()) << "after kill " << kills << ": block " << bad.front() << " marked, not on disk";
    }
    ++downloads;
    ASSERT_EQ(testsupport::ReadBytes(target), expected) << "download " << downloads;
    EXPECT_FALSE(std::filesystem::exists(target + ".map"));
    std::filesystem::remove(target);
  }
  EXPECT_EQ(kills, kKills);
}

}  // namespace
