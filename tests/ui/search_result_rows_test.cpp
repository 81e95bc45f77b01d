// The rows of a search result list: the cells of a file, the sources and folders read back from a
// row, the addresses its commands open and the site chooser's count check.

#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/list_sort.h"
#include "ui/link/search_result_rows.h"

namespace {

SearchResultItem File() {
  SearchResultItem item;
  item.name = "song.mp3";
  item.md5 = std::string(32, 'a');
  item.size = 1536 * 1024;
  item.type = 2;
  item.mirrorCount = 2;
  item.time = "2007-01-01";
  item.sources = {"vorn://10002/music/song.mp3", "http://h/x/song.mp3"};
  return item;
}

TEST(SearchResultRows, TheCellsOfAFile) {
  const std::vector<std::string> cells = SearchRowCells(File(), 4);
  ASSERT_EQ(cells.size(), static_cast<size_t>(kResultColumnCount));
  EXPECT_EQ(cells[kResultNumber], "5");
  EXPECT_EQ(cells[kResultName], "song.mp3");
  EXPECT_EQ(cells[kResultComment], GBK("|评论/描述|"));
  EXPECT_EQ(cells[kResultMobile], GBK("|手机下载|"));
  EXPECT_EQ(cells[kResultMirrors], "2");
  EXPECT_EQ(cells[kResultSize], "1.500M");
  EXPECT_EQ(cells[kResultTime], "2007-01-01");
  EXPECT_EQ(cells[kResultSources], "vorn://10002/music/song.mp3|http://h/x/song.mp3|");
  EXPECT_EQ(cells[kResultMd5], std::string(32, 'a'));
  EXPECT_EQ(cells[kResultExactSize], "1572864");

  SearchResultItem noTime = File();
  noTime.time.clear();
  const std::vector<std::string> bare = SearchRowCells(noTime, 0);
  EXPECT_EQ(bare[kResultNumber], "1");
  for (int column = 1; column < kResultColumnCount; ++column) EXPECT_EQ(bare[column], "") << column;

  SearchResultItem noMd5 = File();
  noMd5.md5.clear();
  const std::vector<std::string> sourceless = SearchRowCells(noMd5, 0);
  EXPECT_EQ(sourceless[kResultName], "song.mp3");
  EXPECT_EQ(sourceless[kResultSources], "");
  EXPECT_EQ(sourceless[kResultExactSize], "");
}

TEST(SearchResultRows, ColumnsAndHowTheySort) {
  const auto& columns = SearchResultColumns();
  ASSERT_EQ(columns.size(), static_cast<size_t>(kResultColumnCount));
  EXPECT_EQ(columns[kResultMd5].width, 0);
  EXPECT_EQ(columns[kResultExactSize].width, 0);
  EXPECT_EQ(SearchResultSortKind(kResultSize), kSortSize);
  EXPECT_EQ(SearchResultSortKind(kResultMirrors), kSortInteger);
  EXPECT_EQ(SearchResultSortKind(kResultNumber), kSortInteger);
  EXPECT_EQ(SearchResultSortKind(kResultName), kSortText);
  // The size column orders 900K before 1.5M before 2G.
  EXPECT_TRUE(SortTextLess(kSortSize, false,
                           SearchRowCells(
                               [] {
                                 SearchResultItem i = File();
                                 i.size = 900 * 1024;
                                 return i;
                               }(),
                               0)[kResultSize],
                           "1.500M"));
  EXPECT_TRUE(SortTextLess(kSortSize, false, "1.500M", "2G"));
}

TEST(SearchResultRows, SourcesAndFoldersOfARow) {
  const std::string cell = "VORN://10002/music/song.mp3|http://h/x/song.mp3|";
  EXPECT_EQ(RowSourceUrls(cell), (std::list<std::string>{"vorn://10002/music/song.mp3", "http://h/x/song.mp3"}));
  EXPECT_EQ(RowFirstUrl("Vorn://10002/music/|x|"), "vorn://10002/music");
  EXPECT_EQ(SourceFolders({"vorn://1/a/f.avi", "vorn://1/a/g.avi", "vorn://1/a/f.avi"}),
            (std::vector<std::string>{"vorn://1/a", "vorn://1/a", "vorn://1/a"}));
  EXPECT_TRUE(IsDirectoryTypeText(GBK("目录")));
  EXPECT_FALSE(IsDirectoryTypeText(GBK("音乐")));
  EXPECT_EQ(DirectoryRowAddress("vorn://10002"), "vorn://10002") << "a peer's top level";
  EXPECT_EQ(DirectoryRowAddress("vorn://10002/music/albums"), "vorn://10002/music/");
}

TEST(SearchResultRows, WhereADownloadIsProposedAndWhatTheLinksOpen) {
  EXPECT_EQ(ProposedSaveFolder("/home/a/got/", "/srv/share", "f.avi"), "/home/a/got/");
  EXPECT_EQ(ProposedSaveFolder("", "/srv/share", "f.avi"), "/srv/share/" + GBK("影片"));
  EXPECT_EQ(ProposedSaveFolder("", "/srv/share/", "f.mp3"), "/srv/share/" + GBK("音乐"));
  EXPECT_EQ(CommentPageAddress("http://w/", "a b", "md5", 7), "http://w/filenote.jsp?obj=a b&md5=md5&uid=7");
  EXPECT_EQ(MobilePageAddress("http://w/", "a", 7), "http://w/cellphone.jsp?obj=a&uid=7");
}

TEST(SearchResultRows, TheSiteChooserAsksBeforeOpeningMoreThanTwentyFolders) {
  EXPECT_EQ(CheckFolderChoice(0), FolderChoice::kNone);
  EXPECT_EQ(CheckFolderChoice(1), FolderChoice::kOpen);
  EXPECT_EQ(CheckFolderChoice(20), FolderChoice::kOpen);
  EXPECT_EQ(CheckFolderChoice(21), FolderChoice::kAskFirst);
}

}  // namespace
