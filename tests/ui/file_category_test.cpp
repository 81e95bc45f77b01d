#include "ui/core/file_category.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"

namespace {

TEST(FileCategoryTest, ClassifiesByExtension) {
  struct Case {
    std::string name;
    int32_t category;
  };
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
  EXPECT_EQ(GetFileCategoryName(9), "");
  EXPECT_EQ(GetFileCategoryName(-1), "");
  EXPECT_EQ(GetFileTypeName("a.exe"), GBK("程序"));
  EXPECT_EQ(GetFileTypeName("Music"), GBK("目录"));
}

}  // namespace
