/*
 * Exercises the file functions on real files, mostly in a temporary folder that each test makes
 * for itself. Paths go in as GBK with either slash or backslash, and the results are checked
 * through std::filesystem or stat, so that an error made alike in writing and reading back does
 * not hide. The atomic writes are also judged by the number of files left in the folder, which
 * shows a forgotten temporary.
 */
#include "platform/file_system.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using testsupport::TempDir;

TEST(FileSystem, JoinPathTable) {
  struct Case {
    const char* folder;
    const char* relative;
    const char* expected;
  } cases[] = {
      {"/opt/vorn/", "Doc\\vorn-svr.vrx", "/opt/vorn/Doc/vorn-svr.vrx"},
      {"/opt/vorn", "Doc\\vorn-svr.vrx", "/opt/vorn/Doc/vorn-svr.vrx"},
      {"/opt/vorn/", "\\Chat\\uimsg.xml", "/opt/vorn/Chat/uimsg.xml"},
      {"", "a\\b", "a/b"},
      {"/opt", "", "/opt"},
      {"/", "x", "/x"},
      // "乗" is 0x81 0x5C in GBK: its trail byte is not a separator.
      {"/srv/\x81\x5c", "\x81\x5c\\a", "/srv/\x81\x5c/\x81\x5c/a"},
  };
  // Exactly one separator joins the parts, whether the folder ends in one or the relative path
  // starts with one. An empty part adds none: "/opt" with "" stays "/opt", and "" with "a\b" gives
  // "a/b", not an absolute path.
  for (const auto& c : cases) EXPECT_EQ(platform::JoinPath(c.folder, c.relative), c.expected) << c.relative;
}

TEST(FileSystem, GbkNamesBecomeUtf8OnDiskAndBackInListings) {
  TempDir dir;
  const std::string gbkName = "\xd6\xd0\xce\xc4.txt";  // "中文.txt"
  FILE* f = platform::OpenFile(dir.path() + "\\" + gbkName, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("x", f);
  std::fclose(f);
  // Looks for the name by its UTF-8 bytes, without the functions under test.
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/\xe4\xb8\xad\xe6\x96\x87.txt"));

  // A name that GBK cannot hold is counted, not listed under a mangled name.
  std::ofstream(dir.path() + "/\xf0\x9f\x98\x80.txt") << "y";
  std::vector<platform::DirListEntry> entries;
  size_t unconvertible = 0;
  // The folder holds two files, but the list gets one entry and the counter the other, so a caller
  // can tell that the listing is incomplete.
  ASSERT_TRUE(platform::ListDir(dir.path(), entries, &unconvertible));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, gbkName);
  EXPECT_EQ(entries[0].size, 1u);
  EXPECT_EQ(unconvertible, 1u);
}

TEST(FileSystem, InvalidGbkPathFailsInsteadOfTouchingAnotherFile) {
  TempDir dir;
  // 0xD6 is a GBK lead byte with no trail byte after it, so the name cannot be converted. Dropping
  // the byte would make a file called "bad", which the check for an empty folder rules out.
  EXPECT_EQ(platform::OpenFile(dir.path() + "/bad\xd6", "wb"), nullptr);
  EXPECT_FALSE(platform::MakeDirs(dir.path() + "/bad\xd6"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(FileSystem, AtomicWriteReplacesKeepsModeAndLeavesNoTemporary) {
  TempDir dir;
  const std::string path = dir / "config.xml";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "first", 0600));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The mode passed in applies to a new file only: 0644 here does not widen the 0600 of the first
  // write.
  ASSERT_TRUE(platform::WriteFileAtomic(path, "second", 0644));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "an existing secret file keeps its mode";
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  EXPECT_EQ(content, "second");
  // One entry means the target alone; a leftover temporary would make it two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // Missing parent folders are not created; the write fails.
  EXPECT_FALSE(platform::WriteFileAtomic(dir / "missing/folder/file", "x"));

  // A file holding a secret is 0600 whatever mode it had.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(platform::WriteSecretFileAtomic(path, "third"));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Writers of one file in several threads each get a temporary of their own: every write lands
// whole, and none is left behind.
TEST(FileSystem, ConcurrentAtomicWritesOfOneFileNeverShareATemporary) {
  TempDir dir;
  const std::string path = dir / "shared.xml";
  constexpr int kThreads = 4;
  constexpr int kWrites = 40;
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      // Each thread writes 4096 copies of its own letter, 'a' to 'd', so a mix of two writers
      // shows up as a second letter.
      const std::string text(4096, static_cast<char>('a' + t));
      for (int i = 0; i < kWrites; ++i) {
        if (!platform::WriteFileAtomic(path, text)) ++failures;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  // All 160 writes must succeed. With a shared temporary, one thread could rename it away before
  // another had finished with it.
  EXPECT_EQ(failures.load(), 0);
  std::string content;
  ASSERT_TRUE(platform::ReadWholeFile(path, content));
  ASSERT_EQ(content.size(), 4096u);
  // Which thread writes last is open, so the first letter decides what the rest must be.
  EXPECT_EQ(content, std::string(4096, content[0])) << "one writer's text, whole";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(FileSystem, StatRenameRemoveAndFolders) {
  TempDir dir;
  EXPECT_FALSE(platform::StatFile(dir / "none").exists);
  ASSERT_TRUE(platform::MakeDirs(dir / "a\\b\\c"));
  EXPECT_TRUE(platform::IsDirectory(dir / "a/b/c"));
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "a/f", "12345"));
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "a/g", "1"));
  // The target already exists and is replaced: size 5 below is that of "12345", not of the "1"
  // that stood there.
  ASSERT_TRUE(platform::RenameFile(dir / "a/f", dir / "a/g"));
  auto st = platform::StatFile(dir / "a/g");
  EXPECT_TRUE(st.exists);
  EXPECT_EQ(st.size, 5u);
  // Three days after the epoch, 259200 seconds, cannot be mistaken for the time at which the file
  // was just written.
  ASSERT_TRUE(platform::SetModifiedTime(dir / "a/g", 86400 * 3));
  EXPECT_EQ(platform::StatFile(dir / "a/g").modified, 86400 * 3);
  EXPECT_TRUE(platform::RemoveFile(dir / "a/g"));
  EXPECT_FALSE(platform::FileExists(dir / "a/g"));
  EXPECT_TRUE(platform::RemoveDir(dir / "a/b/c"));
}

TEST(FileSystem, RealPathResolvesLinksAndFailsForMissingPaths) {
  TempDir dir;
  std::filesystem::create_directories(dir / "real/sub");
  std::filesystem::create_directory_symlink(dir / "real", dir / "link");
  std::string canonical, resolved;
  ASSERT_TRUE(platform::RealPath(dir.path() + "/real/sub", canonical));
  ASSERT_TRUE(platform::RealPath(dir.path() + "\\link\\sub", resolved));
  EXPECT_EQ(resolved, canonical);
  // The expected path is the canonical one, since the temporary folder may itself lie behind a
  // link.
  EXPECT_EQ(canonical, std::filesystem::canonical(dir / "real/sub").string());
  EXPECT_FALSE(platform::RealPath(dir.path() + "/missing", resolved));
  // An empty path fails instead of standing for the current folder.
  EXPECT_FALSE(platform::RealPath("", resolved));
}

}  // namespace
