// A download killed at random moments: a child process writes blocks through a block writer and
// is killed with SIGKILL again and again; after every kill each block that ".blk" marks must be
// on disk with its data, and the download finished at last must be byte-identical.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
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

// Starts the child with its output thrown away; its pid, or -1.
pid_t StartChild(const std::string& target, uint64_t size, uint64_t flushBytes) {
  const std::string program = VORN_CRASH_CHILD_PATH;
  std::vector<std::string> args = {program, target, std::to_string(size), std::to_string(flushBytes)};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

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
  std::uniform_int_distribution<int> delayUs(0, 40000);

  // Downloads run one after the other until the time is up; each is killed until a child that
  // was left alone (or outran its kill) completes it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  int kills = 0;
  int downloads = 0;
  while (downloads == 0 || (kills < 200 && std::chrono::steady_clock::now() < deadline)) {
    for (;;) {
      const bool spare = std::chrono::steady_clock::now() >= deadline;
      const pid_t pid = StartChild(target, size, flushBytes);
      ASSERT_GT(pid, 0);
      if (!spare) {
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid, SIGKILL);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      if (WIFEXITED(status)) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
        break;
      }
      ++kills;
      const std::vector<uint32_t> bad = MarkedButNotOnDisk(target, expected);
      ASSERT_TRUE(bad.empty()) << "after kill " << kills << ": block " << bad.front() << " marked, not on disk";
    }
    ++downloads;
    ASSERT_EQ(testsupport::ReadBytes(target), expected) << "download " << downloads;
    EXPECT_FALSE(std::filesystem::exists(target + ".blk"));
    EXPECT_FALSE(std::filesystem::exists(target + ".map"));
    std::filesystem::remove(target);
  }
  EXPECT_GE(kills, 20);
}

}  // namespace
