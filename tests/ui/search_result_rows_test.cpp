// The rows of a search result list: the cells of a file, the records bound to the rows, the
// sources, folders and downloads of a row's record, the addresses its commands open and the site
// chooser's count check.

#include <list>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/core/list_sort.h"
#include "ui/link/search_result_rows.h"

namespace {

// Checks how a merged file becomes a row of the result list and what the row's commands make of
// it. The tests start from this complete file and take away or change single fields, since a
// missing time or MD5 decides how much a row shows and hands on. SearchResultRows is driven with a
// ListModel: Put moves files from a set into row records, a sort reorders them, and Clear makes
// room for the next set. The remaining tests cover proposed folders, page addresses and the folder
// count check.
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
  // The second argument is the row's index from 0, while the number shown counts from 1, so 4
  // gives 5.
  const std::vector<std::string> cells = SearchRowCells(File(), 4);
  ASSERT_EQ(cells.size(), static_cast<size_t>(kResultColumnCount));
  EXPECT_EQ(cells[kResultNumber], "5");
  EXPECT_EQ(cells[kResultName], "song.mp3");
  EXPECT_EQ(cells[kResultComment], GBK("|评论/描述|"));
  EXPECT_EQ(cells[kResultMobile], GBK("|手机下载|"));
  EXPECT_EQ(cells[kResultMirrors], "2");
  // 1536 * 1024 is 1572864 bytes, and divided by 1048576 that is 1.5. The exact byte count is kept
  // in a column of its own.
  EXPECT_EQ(cells[kResultSize], "1.500M");
  EXPECT_EQ(cells[kResultTime], "2007-01-01");
  // Each source is followed by a bar, the last one too, so splitting this cell at the bars leaves
  // an empty piece at the end.
  EXPECT_EQ(cells[kResultSources], "vorn://10002/music/song.mp3|http://h/x/song.mp3|");
  EXPECT_EQ(cells[kResultMd5], std::string(32, 'a'));
  EXPECT_EQ(cells[kResultExactSize], "1572864");

  SearchResultItem noTime = File();
  noTime.time.clear();
  const std::vector<std::string> bare = SearchRowCells(noTime, 0);
  EXPECT_EQ(bare[kResultNumber], "1");
  // Starts at 1 because the row number is the one cell that is filled without a time.
  for (int column = 1; column < kResultColumnCount; ++column) EXPECT_EQ(bare[column], "") << column;

  SearchResultItem noMd5 = File();
  noMd5.md5.clear();
  // Without an MD5 the name is still shown, but the sources and the exact size are held back.
  const std::vector<std::string> sourceless = SearchRowCells(noMd5, 0);
  EXPECT_EQ(sourceless[kResultName], "song.mp3");
  EXPECT_EQ(sourceless[kResultSources], "");
  EXPECT_EQ(sourceless[kResultExactSize], "");
}

TEST(SearchResultRows, ColumnsAndHowTheySort) {
  const auto& columns = SearchResultColumns();
  ASSERT_EQ(columns.size(), static_cast<size_t>(kResultColumnCount));
  // A column of width 0 takes no room on screen, but its cells are filled and can be read like the
  // others.
  EXPECT_EQ(columns[kResultMd5].width, 0);
  EXPECT_EQ(columns[kResultExactSize].width, 0);
  // As plain text 900K would come after 1.500M, since 9 is greater than 1, so sizes need a sort
  // kind of their own.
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
  SearchResultRecord row{0, File()};
  row.item.sources = {"VORN://10002/music/song.mp3", "http://h/x/song.mp3"};
  // The scheme comes back in lower case; the rest of the address is unchanged.
  EXPECT_EQ(SearchRowSources(row), (std::list<std::string>{"vorn://10002/music/song.mp3", "http://h/x/song.mp3"}));
  row.item.sources = {"Vorn://10002/music/", "x"};
  // The slash at the end is cut off, and the second source, x, plays no part.
  EXPECT_EQ(SearchRowFirstSource(row), "vorn://10002/music");
  // One folder for each source, in order and with repeats, so the result lines up with the list of
  // sources.
  EXPECT_EQ(SourceFolders({"vorn://1/a/f.avi", "vorn://1/a/g.avi", "vorn://1/a/f.avi"}),
            (std::vector<std::string>{"vorn://1/a", "vorn://1/a", "vorn://1/a"}));
  EXPECT_FALSE(IsSearchRowFolder(row));
  // File() has type 2, which the check above does not take for a folder; 128 is.
  row.item.type = 128;
  EXPECT_TRUE(IsSearchRowFolder(row));
  EXPECT_EQ(DirectoryRowAddress("vorn://10002"), "vorn://10002") << "a peer's top level";
  // The last part is dropped and the slash before it stays, so this leads to the folder that holds
  // albums.
  EXPECT_EQ(DirectoryRowAddress("vorn://10002/music/albums"), "vorn://10002/music/");
}

// What a row's commands hand on, from the row's record: a file without a time or an MD5 shows
// less, and hands on only what it shows.
TEST(SearchResultRows, ARowsDownloadsComeFromItsRecord) {
  // One way to spoil the file and what is left of it. named covers the name, size, date, mirror
  // count and whether a download exists at all; sources covers the source list, the MD5 and the
  // exact size.
  struct Case {
    const char* what;
    void (*change)(SearchResultItem&);
    bool named;
    bool sources;
  };
  const Case cases[] = {
      {"a whole file", [](SearchResultItem&) {}, true, true},
      {"no time", [](SearchResultItem& i) { i.time.clear(); }, false, false},
      {"no MD5", [](SearchResultItem& i) { i.md5.clear(); }, true, false},
  };
  for (const Case& c : cases) {
    SearchResultRecord row{3, File()};
    c.change(row.item);
    const DownloadPropertiesRequest properties = SearchRowPropertiesRequest(row, "song", "/got/");
    EXPECT_EQ(properties.origin, DownloadOrigin::kSearchResult) << c.what;
    EXPECT_EQ(properties.searchWord, "song") << c.what;
    EXPECT_EQ(properties.saveFolder, "/got/") << c.what;
    EXPECT_EQ(properties.fileName, c.named ? "song.mp3" : "") << c.what;
    EXPECT_EQ(properties.sizeText, c.named ? "1.500M" : "") << c.what;
    EXPECT_EQ(properties.dateText, c.named ? "2007-01-01" : "") << c.what;
    EXPECT_EQ(properties.mirrorCount, c.named ? 2 : 0) << c.what;
    EXPECT_EQ(properties.sources.size(), c.sources ? 2u : 0u) << c.what;
    EXPECT_EQ(properties.md5, c.sources ? std::string(32, 'a') : "") << c.what;
    // An unknown exact size is given as -1, which keeps it apart from an empty file of 0 bytes.
    EXPECT_EQ(properties.exactSize, c.sources ? 1572864 : -1) << c.what;
    EXPECT_FALSE(properties.directory) << c.what;

    const std::optional<DownloadRequest> download = SearchRowDownload(row, "/got", 5);
    // Without a time there is no download at all. Without an MD5 there is one, but its source list
    // is empty.
    ASSERT_EQ(download.has_value(), c.named) << c.what;
    if (!download) continue;
    EXPECT_EQ(download->localPath, "/got/song.mp3") << c.what;
    EXPECT_EQ(download->size, 1572864u) << c.what;
    EXPECT_EQ(download->sources.size(), c.sources ? 2u : 0u) << c.what;
    EXPECT_EQ(download->retries, 5) << c.what;
  }
  // A name that would leave the chosen folder is no download.
  SearchResultRecord escaping{0, File()};
  escaping.item.name = "../song.mp3";
  EXPECT_FALSE(SearchRowDownload(escaping, "/got", 5));
}

// Gives song.mp3 a picture number of its own, so the test can tell that the rows asked with the
// file's name.
int NoPicture(const std::string& name) { return name == "song.mp3" ? 4 : 1; }

// The rows go in by slices after one another, each with its record and picture; a new set starts
// from no rows and no sort.
TEST(SearchResultRows, SetsGoInBySlicesAndANewSetShowsInItsOwnOrder) {
  ListModel model;
  // The constructor alone sets up the model's columns; they are checked below before a row goes
  // in.
  SearchResultRows rows(model, NoPicture);
  ASSERT_EQ(model.ColumnCount(), kResultColumnCount);
  EXPECT_EQ(model.Column(kResultMd5).width, 0);
  SearchResultSet set;
  for (const char* name : {"song.mp3", "b.avi", "a.txt"}) {
    set.items.push_back(File());
    set.items.back().name = name;
  }
  // Put takes a start and a largest count and returns where the next slice starts: 0 and 2 give 2,
  // then 2 and 5 stop at the end with 3. A call from 3 adds nothing and returns 3 again, which
  // tells the caller that the set is finished.
  EXPECT_EQ(rows.Put(set, 0, 2), 2u);
  EXPECT_EQ(rows.Put(set, 2, 5), 3u);
  EXPECT_EQ(rows.Put(set, 3, 5), 3u);
  ASSERT_EQ(model.RowCount(), 3);
  // The number comes from the place in the whole set, not in the slice: this is the first row of
  // the second slice and still shows 3.
  EXPECT_EQ(model.Text(2, kResultNumber), "3");
  EXPECT_EQ(model.Text(1, kResultName), "b.avi");
  EXPECT_EQ(model.Image(0), 4);
  EXPECT_EQ(model.Image(1), 1);
  ASSERT_NE(rows.RecordAt(2), nullptr);
  EXPECT_EQ(rows.RecordAt(2)->item.name, "a.txt");
  EXPECT_TRUE(set.items[2].name.empty()) << "the file moved into its record";
  for (int column = 0; column < kResultColumnCount; ++column)
    EXPECT_EQ(model.Text(1, column), SearchRowCell(*rows.RecordAt(1), column)) << column;

  ListSortState state;
  // The sort by name gives a.txt, b.avi, song.mp3, the reverse of the order put in, so a sort that
  // stayed on would show in the next set.
  ASSERT_TRUE(rows.Records().SortByColumn(state, kResultName));
  EXPECT_EQ(model.Text(0, kResultName), "a.txt");
  // Needed before a new set is put in at 0. If the sort by name outlived it, y.mp3 would come
  // before z.mp3 below.
  rows.Clear();
  SearchResultSet next;
  for (const char* name : {"z.mp3", "y.mp3"}) {
    next.items.push_back(File());
    next.items.back().name = name;
  }
  rows.Put(next, 0, 2);
  EXPECT_EQ(model.Text(0, kResultName), "z.mp3");
  EXPECT_EQ(model.Text(1, kResultName), "y.mp3");
}

TEST(SearchResultRows, WhereADownloadIsProposedAndWhatTheLinksOpen) {
  // A folder that is already given wins, whatever the file. Otherwise the folder is made from the
  // share and a name that follows the kind of file.
  EXPECT_EQ(ProposedSaveFolder("/home/a/got/", "/srv/share", "f.avi"), "/home/a/got/");
  EXPECT_EQ(ProposedSaveFolder("", "/srv/share", "f.avi"), "/srv/share/" + GBK("影片"));
  // A share with a slash at its end gives the same form of path as one without, with no double
  // slash.
  EXPECT_EQ(ProposedSaveFolder("", "/srv/share/", "f.mp3"), "/srv/share/" + GBK("音乐"));
  // The space in the name goes into the address as it is, without escaping.
  EXPECT_EQ(CommentPageAddress("http://w/", "a b", "md5", UserId{7}), "http://w/filenote.jsp?obj=a b&md5=md5&uid=7");
  EXPECT_EQ(MobilePageAddress("http://w/", "a", UserId{7}), "http://w/cellphone.jsp?obj=a&uid=7");
}

TEST(SearchResultRows, TheSiteChooserAsksBeforeOpeningMoreThanTwentyFolders) {
  EXPECT_EQ(CheckFolderChoice(0), FolderChoice::kNone);
  EXPECT_EQ(CheckFolderChoice(1), FolderChoice::kOpen);
  EXPECT_EQ(CheckFolderChoice(20), FolderChoice::kOpen);
  // 20 folders still open without a question, and 21 is the first count that asks.
  EXPECT_EQ(CheckFolderChoice(21), FolderChoice::kAskFirst);
}

}  // namespace
