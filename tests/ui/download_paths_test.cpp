// Where downloads land: a name from a peer or a search server stays inside its folder, a
// duplicate download gets the smallest free number in its file name, and a link's download goes
// to the folder chosen, else the share root.

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/download_paths.h"

namespace {

TEST(DownloadPathsTest, NamesThatCouldLeaveTheFolderAreRefused) {
  const struct {
    std::string name;
    bool kept;
  } cases[] = {
      {"a.mp3", true},
      {"..a.mp3", true},  // only "." and ".." are the folders themselves
      {GBK("音乐") + ".mp3", true},
      {"\xD5\x5C.mp3", true},  // the second byte 0x5C of a double-byte character is no "\"
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {"a\\b", false},
      {"..\\..\\x", false},
      {"x\ty", false},
      {"x\x7Fy", false},
      {std::string("x\0y", 3), false},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> path = ConfinedChildPath("/home/u/dl", c.name);
    EXPECT_EQ(path.has_value(), c.kept) << c.name;
    if (path) {
      EXPECT_EQ(*path, "/home/u/dl/" + c.name);
    }
  }
  EXPECT_EQ(ConfinedChildPath("/home/u/dl/", "a.mp3"), "/home/u/dl/a.mp3");
  EXPECT_EQ(ConfinedChildPath("\\home\\u\\dl", "a.mp3"), "/home/u/dl/a.mp3");
  EXPECT_EQ(ConfinedChildPath("", "a.mp3"), std::nullopt) << "no folder, no path";
}

TEST(DownloadPathsTest, DuplicatesTakeTheSmallestFreeNumberInTheirFileName) {
  std::set<std::string> taken = {"/dl/a(1).txt", "/dl/a(2).txt", "/dl/a(4).txt"};
  const auto isTaken = [&](const std::string& path) { return taken.count(path) > 0; };
  EXPECT_EQ(FreeNumberedPath("/dl/a.txt", isTaken), "/dl/a(3).txt");
  EXPECT_EQ(FreeNumberedPath("/dl/b.txt", isTaken), "/dl/b(1).txt");
  // A folder name with a dot keeps it; a name without an extension gets the number at its end.
  EXPECT_EQ(FreeNumberedPath("/dl/v1.0/README", isTaken), "/dl/v1.0/README(1)");
  EXPECT_EQ(FreeNumberedPath("/dl/v1.0/a.tar.gz", isTaken), "/dl/v1.0/a.tar(1).gz");
  EXPECT_EQ(LocalFileName("/dl/v1.0/README"), "README");
  EXPECT_EQ(LocalFileName("C:\\dl\\a.txt"), "a.txt");
  EXPECT_EQ(LocalFileName("a.txt"), "a.txt");
  // A "\" that is the trail byte of a double-byte character separates nothing; a lead byte at
  // the end is a byte of its own.
  EXPECT_EQ(LocalFileName("/dl/\x95\x5c"
                          "a.txt"),
            "\x95\x5c"
            "a.txt");
  EXPECT_EQ(LocalFolderOf("C:\\dl\\\x95\x5c.txt"), "C:\\dl");
  EXPECT_EQ(LocalFileName("C:\\dl\\x\x95"), "x\x95");
  EXPECT_EQ(LocalFolderOf("/a.txt"), "/");
  EXPECT_EQ(LocalFolderOf("a.txt"), "");
}

TEST(DownloadPathsTest, ALinksDownloadGoesToTheChosenFolderElseTheShareRoot) {
  EXPECT_EQ(SaveFolderFor("/chosen", "/share", "/prog/"), "/chosen");
  EXPECT_EQ(SaveFolderFor("", "/share", "/prog/"), "/share");
  EXPECT_EQ(SaveFolderFor("", "", "/prog/"), "/prog/Download");
}

}  // namespace
