/*
 * Exercises DirIterator against real files in a temporary folder. With its last argument true,
 * Open lists a folder; with false it looks up the one entry the path names. Either way the results
 * come from calling Next until it returns false, which ReadAll does for the tests. The second
 * argument isn't looked up on disk: it comes back unchanged as virtualFolder.
 */
#include "common/dir_iterator.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class DirIteratorTest : public testing::Test {
 protected:
  static void WriteFile(const fs::path& path, const std::string& bytes) { testsupport::WriteBytes(path, bytes); }
  std::string Root() const { return sandbox_.path(); }
  std::vector<DirEntry> ReadAll(DirIterator& it) {
    std::vector<DirEntry> entries;
    DirEntry e;
    while (it.Next(e)) entries.push_back(e);
    // The file system promises no order for directory entries, so sorting by name lets the tests
    // index the result.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return entries;
  }

  testsupport::TempDir sandbox_;
  // Initialised from sandbox_, so it has to stay declared after it.
  fs::path root_ = sandbox_.path();
};

TEST_F(DirIteratorTest, EmptyFolderOpensButYieldsNothing) {
  DirIterator it;
  ASSERT_TRUE(it.Open(Root(), "/share", true));
  DirEntry e;
  EXPECT_FALSE(it.Next(e));
}

TEST_F(DirIteratorTest, ListsFilesAndFoldersButNotDotNamesOrSystemEntries) {
  WriteFile(root_ / "file.txt", "abc");
  WriteFile(root_ / ".hidden", "x");
  fs::create_directory(root_ / "sub");
  fs::create_directory(root_ / ".git");
  // A pipe and a link to a missing target are neither files nor folders. With the two dot names
  // they make four of the six entries created here that must be left out.
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  fs::create_symlink(root_ / "missing", root_ / "broken");

  DirIterator it;
  ASSERT_TRUE(it.Open(Root(), "/share", true));
  const auto entries = ReadAll(it);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "file.txt");
  EXPECT_FALSE(entries[0].isDirectory);
  EXPECT_EQ(entries[0].size, 3u);
  EXPECT_EQ(entries[0].folder, Root());
  EXPECT_EQ(entries[0].virtualFolder, "/share");
  EXPECT_EQ(entries[1].name, "sub");
  EXPECT_TRUE(entries[1].isDirectory);
}

TEST_F(DirIteratorTest, FindsOneNamedEntry) {
  WriteFile(root_ / "file.txt", "abcd");
  fs::create_directory(root_ / "sub");
  WriteFile(root_ / "sub" / "inner", "");
  struct Case {
    std::string path;
    std::string name;
    bool isDirectory;
  };
  // All four spellings must give the parent, Root(), as the folder and the bare last part as the
  // name; a backslash counts as a separator too.
  const std::vector<Case> cases = {
      {Root() + "/file.txt", "file.txt", false},
      {Root() + "/sub", "sub", true},
      {Root() + "/sub/", "sub", true},  // a trailing separator names the folder itself
      {Root() + "\\sub", "sub", true},
  };
  for (const auto& c : cases) {
    DirIterator it;
    ASSERT_TRUE(it.Open(c.path, "/v", false)) << c.path;
    const auto entries = ReadAll(it);
    ASSERT_EQ(entries.size(), 1u) << c.path;
    EXPECT_EQ(entries[0].name, c.name) << c.path;
    EXPECT_EQ(entries[0].isDirectory, c.isDirectory) << c.path;
    EXPECT_EQ(entries[0].folder, Root()) << c.path;
    EXPECT_EQ(entries[0].virtualFolder, "/v") << c.path;
  }
}

TEST_F(DirIteratorTest, RefusesWhatCannotBeFound) {
  WriteFile(root_ / "file.txt", "x");
  DirIterator it;
  EXPECT_FALSE(it.Open(Root() + "/missing", "/v", true));
  EXPECT_FALSE(it.Open(Root() + "/missing", "/v", false));
  EXPECT_FALSE(it.Open(Root() + "/file.txt", "/v", true));  // a file is not a folder
  EXPECT_FALSE(it.Open(Root() + "/missing/file.txt", "/v", false));
  EXPECT_FALSE(it.Open("", "/v", false));
  EXPECT_FALSE(it.Open("/", "/v", false));
  // After a row of refused opens the iterator holds nothing to yield.
  DirEntry e;
  EXPECT_FALSE(it.Next(e));
}

TEST_F(DirIteratorTest, NamedSystemOrDotEntryIsFoundButNotYielded) {
  ASSERT_EQ(::mkfifo((root_ / "pipe").c_str(), 0600), 0);
  WriteFile(root_ / ".hidden", "x");
  for (const std::string name : {"pipe", ".hidden"}) {
    DirIterator it;
    // A true result from Open says only that the path exists; the filter on dot names and system
    // entries is applied in Next, so callers must check both.
    ASSERT_TRUE(it.Open(Root() + "/" + name, "/v", false)) << name;
    DirEntry e;
    EXPECT_FALSE(it.Next(e)) << name;
  }
}

TEST_F(DirIteratorTest, CanBeOpenedAgainAfterClose) {
  WriteFile(root_ / "a", "1");
  fs::create_directory(root_ / "sub");
  WriteFile(root_ / "sub" / "b", "22");
  DirIterator it;
  ASSERT_TRUE(it.Open(Root(), "/one", true));
  // The two are "a" and "sub"; "sub/b" isn't counted, because a listing doesn't descend into
  // subfolders.
  EXPECT_EQ(ReadAll(it).size(), 2u);
  it.Close();
  DirEntry e;
  EXPECT_FALSE(it.Next(e));
  ASSERT_TRUE(it.Open(Root() + "/sub", "/two", true));
  const auto entries = ReadAll(it);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "b");
  EXPECT_EQ(entries[0].virtualFolder, "/two");
}

}  // namespace
