/*
 * Checks a chain of lookups that starts from a file name: the name gives a category number, and
 * the number gives a GBK label, an icon index and the two bitmap names of that index. The first
 * test fixes which names fall in which category, and the other two build on those numbers. Wrong
 * numbers are tried at both ends, since labels and icons treat them differently: a label comes
 * back empty, an icon falls back to index 0.
 */
#include "ui/core/file_category.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/file_icons.h"

namespace {

TEST(FileCategoryTest, ClassifiesByExtension) {
  struct Case {
    std::string name;
    int32_t category;
  };
  // A name without a dot counts as a folder (128), while a dot followed by nothing or by an
  // unknown extension gives 0. Letter case makes no difference: "photo.JPG" gives 1.
  const std::vector<Case> cases = {
      {"Music", 128},    {"photo.JPG", 1},        {"a.all", 1},      {"song.MP3", 2},  {"a.mp4", 2},
      {"MOVIE.RMVB", 3}, {"a.mp2v", 3},           {"backup.tar", 4}, {"book.pdf", 5},  {"setup.exe", 6},
      {"main.cpp", 7},   {"index.html", 8},       {"name.", 0},      {"a.torrent", 0}, {"a.xyzxyz", 0},
      {"a.unknown", 0},  {"folder.v1/readme", 0},  // the folder's "." gives the extension "v1/readme", too long
      {"dir.c/x", 0},    {"archive.tar.gz", 4},
  };
  for (const auto& c : cases) EXPECT_EQ(GetFileCategory(c.name), c.category) << c.name;
}

TEST(FileCategoryTest, Labels) {
  EXPECT_EQ(GetFileCategoryName(0), GBK("类型"));
  EXPECT_EQ(GetFileCategoryName(3), GBK("影片"));
  EXPECT_EQ(GetFileCategoryName(8), GBK("网页"));
  EXPECT_EQ(GetFileCategoryName(128), GBK("目录"));
  // 9 lies just past the last file category and -1 below the first. Both give an empty label, not
  // the label of category 0.
  EXPECT_EQ(GetFileCategoryName(9), "");
  EXPECT_EQ(GetFileCategoryName(-1), "");
  EXPECT_EQ(GetFileTypeName("a.exe"), GBK("程序"));
  EXPECT_EQ(GetFileTypeName("Music"), GBK("目录"));
}

// The file lists' icons: one per category and one for folders, the same index in both sizes.
TEST(FileCategoryTest, IconsByCategoryAndForFolders) {
  struct Case {
    std::string name;
    int index;
    const char* small;
    const char* large;
  };
  // For files the icon index equals the category, 0 to 8. A folder's category 128 can't serve as
  // an index, so it is mapped to 9.
  const Case cases[] = {
      {"Music", 9, "fileIcon\\smallFolder.bmp", "fileIcon\\largeFolder.bmp"},
      {"photo.JPG", 1, "fileIcon\\smallPicture.bmp", "fileIcon\\largePicture.bmp"},
      {"song.mp3", 2, "fileIcon\\smallMusic.bmp", "fileIcon\\largeMusic.bmp"},
      {"movie.rmvb", 3, "fileIcon\\smallFilm.bmp", "fileIcon\\largeFilm.bmp"},
      {"backup.rar", 4, "fileIcon\\smallArchive.bmp", "fileIcon\\largeArchive.bmp"},
      {"book.pdf", 5, "fileIcon\\smallDocument.bmp", "fileIcon\\largeDocument.bmp"},
      {"setup.exe", 6, "fileIcon\\smallProgram.bmp", "fileIcon\\largeProgram.bmp"},
      {"main.cpp", 7, "fileIcon\\smallSource.bmp", "fileIcon\\largeSource.bmp"},
      {"index.html", 8, "fileIcon\\smallWebPage.bmp", "fileIcon\\largeWebPage.bmp"},
      {"a.torrent", 0, "fileIcon\\smallFile.bmp", "fileIcon\\largeFile.bmp"},
  };
  for (const Case& c : cases) {
    // Both routes to the index must agree: straight from the name, and through the category.
    EXPECT_EQ(FileIconIndexForName(c.name), c.index) << c.name;
    EXPECT_EQ(FileIconIndex(GetFileCategory(c.name)), c.index) << c.name;
    EXPECT_STREQ(FileIconPictureName(c.index, false), c.small) << c.name;
    EXPECT_STREQ(FileIconPictureName(c.index, true), c.large) << c.name;
  }
  // Numbers that are no category get the other files' icon.
  for (const int32_t other : {-1, 9, 127, 129}) EXPECT_EQ(FileIconIndex(other), 0) << other;
  // The count is the first index past the table; it gets index 0's picture, as a negative index
  // does.
  EXPECT_STREQ(FileIconPictureName(kFileIconCount, false), "fileIcon\\smallFile.bmp");
  EXPECT_STREQ(FileIconPictureName(-1, true), "fileIcon\\largeFile.bmp");
}

}  // namespace
