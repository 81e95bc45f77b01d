// The history store through the built Kavel.so: saving, the file lines, reading back, deleting,
// sorted reads and removal; nothing on disk before a history folder is named.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/history/kavel_library.h"

namespace {

using testsupport::KavelTest;

std::string BrowseLine(int time, int number, const std::string& url, int valid = 1) {
  return std::to_string(time) + "," + std::to_string(number) + "," + url + "," + std::to_string(valid) + ",\r\n";
}

class HistoryStore : public KavelTest {
 protected:
  void WriteHistoryFile(const std::string& name, const std::string& bytes) {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
};

TEST_F(HistoryStore, TheTenthChangeSavesAndAnExplicitSaveRestartsTheCount) {
  std::string expected;
  for (int i = 1; i <= 9; ++i) {
    kavel.appBrowse(1000 + i, "vorn://7/f" + std::to_string(i) + "/", 7);
    expected += BrowseLine(1000 + i, 7, "vorn://7/f" + std::to_string(i) + "/");
  }
  EXPECT_EQ(BrowseFile(), "") << "nine appends save nothing";
  kavel.appBrowse(1010, "vorn://7/f10/", 7);
  expected += BrowseLine(1010, 7, "vorn://7/f10/");
  EXPECT_EQ(BrowseFile(), expected);

  // Three more, an explicit save, then nine more stay unsaved until the tenth.
  for (int i = 11; i <= 13; ++i) {
    kavel.appBrowse(1000 + i, "vorn://7/x/", 7);
    expected += BrowseLine(1000 + i, 7, "vorn://7/x/");
  }
  EXPECT_TRUE(kavel.writeBrowse());
  EXPECT_EQ(BrowseFile(), expected);
  for (int i = 14; i <= 22; ++i) kavel.appBrowse(1000 + i, "vorn://7/y/", 7);
  EXPECT_EQ(BrowseFile(), expected);
  kavel.appBrowse(1023, "vorn://7/y/", 7);
  EXPECT_EQ(BrowseFile().size(), expected.size() + 10 * BrowseLine(1014, 7, "vorn://7/y/").size());
}

TEST_F(HistoryStore, EachListWritesItsOwnLineLayout) {
  kavel.appBrowse(1200000000, "vorn://42/music/", 42);
  kavel.appDownload(1200000001, "/home/u/x.mp3", "word", 0, 7);
  kavel.appQuery(1200000002, "hello");
  EXPECT_TRUE(kavel.writeAll());
  EXPECT_EQ(BrowseFile(), "1200000000,42,vorn://42/music/,1,\r\n");
  EXPECT_EQ(DownloadFile(), "1200000001,0,/home/u/x.mp3,word,1,7,\r\n");
  EXPECT_EQ(QueryFile(), "1200000002,hello,1,\r\n");
  // A record deleted before its first save is written as deleted.
  kavel.appQuery(1200000003, "gone");
  kavel.delQuery(1);
  EXPECT_EQ(QueryFile(), "1200000002,hello,1,\r\n1200000003,gone,0,\r\n");
}

TEST_F(HistoryStore, LinesAreReadFieldByField) {
  WriteHistoryFile("123456_download_H7.vrx",
                   "1000,0,/p/a.mp3,song,1,7,\r\n"  // six fields
                   "1001,3,/p/b.mp3,tune,1,\n"      // no sixth field: value2 0; LF alone ends a line
                   "1002,0,/p/c.mp3,x,2,9,\r\n"     // validity other than 1: loaded as deleted
                   "1003,0,/p/d.mp3,\r\n");         // too few fields: skipped
  WriteHistoryFile("123456_browse_H7.vrx",
                   "1000,5,vorn://5/,\r\n"  // three fields: skipped
                   "1001,5,vorn://5/,1,\r\n");
  kavel.reloadAll();
  const std::vector<DownloadRecord> downloads = kavel.Downloads();
  ASSERT_EQ(downloads.size(), 3u);
  EXPECT_EQ(downloads[2].name, "/p/a.mp3");
  EXPECT_EQ(downloads[2].path, "song");
  EXPECT_EQ(downloads[2].value1, 0);
  EXPECT_EQ(downloads[2].value2, 7);
  EXPECT_TRUE(downloads[2].valid);
  EXPECT_TRUE(downloads[2].written);
  EXPECT_EQ(downloads[1].value1, 3);
  EXPECT_EQ(downloads[1].value2, 0);
  EXPECT_TRUE(downloads[1].valid);
  EXPECT_FALSE(downloads[0].valid);
  ASSERT_EQ(kavel.Browse().size(), 1u);
  EXPECT_EQ(kavel.Browse()[0].time, 1001);
}

TEST_F(HistoryStore, DeletesOutsideTheListChangeNothing) {
  kavel.appBrowse(1000, "vorn://1/", 1);
  kavel.appBrowse(1001, "vorn://2/", 2);
  kavel.writeBrowse();
  const std::string before = BrowseFile();
  for (int position : {-1, 2, 1000}) {
    EXPECT_TRUE(kavel.delBrowse(position));
    EXPECT_TRUE(kavel.delDownload(position));
    EXPECT_TRUE(kavel.delQuery(position));
  }
  EXPECT_EQ(BrowseFile(), before);
  for (const BrowseRecord& r : kavel.Browse()) EXPECT_TRUE(r.valid);
}

TEST_F(HistoryStore, BrowseByIdOrdersHostsAsText) {
  kavel.appBrowse(1000, "vorn://99/a/", 99);
  kavel.appBrowse(1001, "vorn://100/b/", 100);
  kavel.appBrowse(1002, "vorn://7", 7);
  std::vector<BrowseRecord> byId;
  ASSERT_TRUE(kavel.readBrowseId(&byId));
  ASSERT_EQ(byId.size(), 3u);
  EXPECT_EQ(byId[0].url, "vorn://7");
  EXPECT_EQ(byId[1].url, "vorn://100/b/");
  EXPECT_EQ(byId[2].url, "vorn://99/a/");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(byId[i].index, i);
  // Deletes take positions in the order last read.
  kavel.delBrowse(0);
  EXPECT_EQ(BrowseFile(), BrowseLine(1002, 7, "vorn://7", 0) + BrowseLine(1001, 100, "vorn://100/b/") +
                              BrowseLine(1000, 99, "vorn://99/a/"));
}

TEST_F(HistoryStore, ReadsAreNewestFirstWithIndexesByPosition) {
  kavel.appQuery(1001, "b");
  kavel.appQuery(1003, "c");
  kavel.appQuery(1000, "a");
  const std::vector<QueryRecord> queries = kavel.Queries();
  ASSERT_EQ(queries.size(), 3u);
  EXPECT_EQ(queries[0].query, "c");
  EXPECT_EQ(queries[2].query, "a");
  EXPECT_EQ(queries[2].index, 2);
}

TEST_F(HistoryStore, RemovingOneListEmptiesItAndItsFileOnly) {
  kavel.appBrowse(1000, "vorn://1/", 1);
  kavel.appDownload(1000, "/a", "b", 0, 1);
  kavel.appQuery(1000, "q");
  kavel.writeAll();
  EXPECT_TRUE(kavel.removeQuery());
  EXPECT_TRUE(kavel.Queries().empty());
  EXPECT_EQ(QueryFile(), "");
  EXPECT_TRUE(std::filesystem::exists(file("123456_query_H7.vrx")));
  EXPECT_EQ(kavel.Browse().size(), 1u);
  EXPECT_EQ(kavel.Downloads().size(), 1u);
  EXPECT_NE(BrowseFile(), "");
  EXPECT_TRUE(kavel.removeAll());
  EXPECT_TRUE(kavel.Browse().empty() && kavel.Downloads().empty());
  EXPECT_EQ(BrowseFile() + DownloadFile(), "");
}

// Texts holding the line's separator (or line ends) read back as written; texts without them
// are written byte for byte as before.
TEST_F(HistoryStore, TextsWithCommasReadBackAsWritten) {
  const std::vector<std::string> texts = {"a,b", "x,,y,", "%2C", "%25%", "line\r\nend", "50%,off", "100%", ","};
  for (const std::string& text : texts) {
    kavel.appBrowse(1000, "vorn://9/" + text, 9);
    kavel.appDownload(1000, "/d/" + text, text, 0, 3);
    kavel.appQuery(1000, text);
  }
  kavel.writeAll();
  kavel.reloadAll();
  const std::vector<BrowseRecord> browse = kavel.Browse();
  const std::vector<DownloadRecord> downloads = kavel.Downloads();
  const std::vector<QueryRecord> queries = kavel.Queries();
  ASSERT_EQ(browse.size(), texts.size());
  ASSERT_EQ(downloads.size(), texts.size());
  ASSERT_EQ(queries.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(browse[i].url, "vorn://9/" + texts[i]);
    EXPECT_TRUE(browse[i].valid) << texts[i];
    EXPECT_EQ(downloads[i].name, "/d/" + texts[i]);
    EXPECT_EQ(downloads[i].path, texts[i]);
    EXPECT_EQ(downloads[i].value2, 3);
    EXPECT_EQ(queries[i].query, texts[i]);
  }
  EXPECT_NE(QueryFile().find("1000,a%2Cb,1,\r\n"), std::string::npos);
  EXPECT_NE(QueryFile().find("1000,100%,1,\r\n"), std::string::npos) << "a plain % stays as it is";
}

// A deleted record stays deleted after the history is read again.
TEST_F(HistoryStore, DeletesLastAcrossAReload) {
  kavel.appBrowse(1000, "vorn://1/", 1);
  kavel.appBrowse(1001, "vorn://2/", 2);
  kavel.appQuery(1000, "secret");
  kavel.appQuery(1001, "kept");
  kavel.writeAll();
  kavel.Browse();
  kavel.Queries();
  kavel.delBrowse(0);  // newest first: vorn://2/
  kavel.delQuery(1);   // "secret"
  kavel.reloadAll();
  const std::vector<BrowseRecord> browse = kavel.Browse();
  ASSERT_EQ(browse.size(), 2u);
  EXPECT_FALSE(browse[0].valid);
  EXPECT_TRUE(browse[1].valid);
  const std::vector<QueryRecord> queries = kavel.Queries();
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[1].query, "secret");
  EXPECT_FALSE(queries[1].valid);
}

// 5,003 records saved with the rewrite tag after a read newest first: the file keeps the 5,000
// newest, in the list's order, and drops the 3 oldest.
TEST_F(HistoryStore, ARewriteBeyondTheCapDropsTheOldest) {
  for (int t = 0; t < 5003; ++t) kavel.appBrowse(t, "u", 1);
  EXPECT_TRUE(kavel.setModifyTag(true));
  ASSERT_EQ(kavel.Browse().size(), 5003u);
  kavel.writeBrowse();
  std::string expected;
  for (int t = 5002; t >= 3; --t) expected += BrowseLine(t, 1, "u");
  EXPECT_EQ(BrowseFile(), expected);
  kavel.reloadAll();
  EXPECT_EQ(kavel.Browse().size(), 5000u);
  EXPECT_EQ(kavel.Browse().back().time, 3);
}

TEST_F(HistoryStore, TheLibraryUnloadsAndReloadsEmpty) {
  kavel.appQuery(1000, "q");
  EXPECT_TRUE(kavel.library.Close()) << "nothing may keep the library in the process";
  testsupport::KavelLibrary again;
  std::vector<QueryRecord> queries;
  ASSERT_TRUE(again.readQueryTime(&queries));
  EXPECT_TRUE(queries.empty()) << "a fresh load starts with an empty store";
}

// The process's current folder for the life of the object.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// The desktop program uses the library before its first log-in names the history folder (a
// search typed at once, the menu's recommendation run). Until then every list stays in memory:
// nothing is read, written or emptied in the process's current folder, nor at the file system's
// root when the folder named is empty. Records made after Init go to the named folder.
TEST(HistoryWithoutFolder, NothingTouchesTheDiskUntilAFolderIsNamed) {
  constexpr int32_t kUid = 987123;
  testsupport::TempDir sandbox;
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", sandbox / "config");
  const std::string current = sandbox / "current";
  std::filesystem::create_directories(current);
  // What a recommendation run would read there, and history files a reload would read.
  for (const char* name : {"rank_three.txt", "tuijian_tmp.html", "record_tmp.html"}) {
    std::filesystem::copy_file(std::string(VORN_HISTORY_DATA_DIR) + "/" + name,
                               current + "/" + (std::string(name) == "rank_three.txt" ? "rank_10000" : name));
  }
  std::ofstream(current + "/_query_H7.vrx", std::ios::binary) << "1000,old,1,\r\n";
  const std::set<std::string> before = FilesIn(current);
  const std::string atRoot = "/" + std::to_string(kUid) + "_browse_H7.vrx";
  ASSERT_FALSE(std::filesystem::exists(atRoot));
  // What a store that took "" for a folder would leave at the root goes when the test ends.
  struct RootCleaner {
    int32_t uid;
    ~RootCleaner() {
      std::error_code ignored;
      for (const char* suffix : {"_browse_H7.vrx", "_download_H7.vrx", "_query_H7.vrx"})
        std::filesystem::remove("/" + std::to_string(uid) + suffix, ignored);
    }
  } rootCleaner{kUid};

  CurrentFolder cwd(current);
  testsupport::KavelLibrary kavel;
  ASSERT_TRUE(kavel.library.Loaded()) << VORN_KAVEL_PATH;
  const auto useEveryExport = [&] {
    for (int i = 0; i < 10; ++i) {  // the tenth change of a list saves it
      kavel.appBrowse(1000 + i, "vorn://5/a/", 5);
      kavel.appDownload(1000 + i, "/d/x.mp3", "x", 0, 1);
      kavel.appQuery(1000 + i, "q");
    }
    kavel.delBrowse(0);
    kavel.delDownload(0);
    kavel.delQuery(0);
    kavel.setModifyTag(true);
    kavel.writeAll();
    kavel.writeBrowse();
    kavel.writeDownload();
    kavel.writeQuery();
    kavel.recommend();
    kavel.removeQuery();
    kavel.removeAll();
    kavel.reloadAll();
  };
  useEveryExport();
  EXPECT_EQ(FilesIn(current), before);
  EXPECT_EQ(testsupport::ReadBytes(current + "/_query_H7.vrx"), "1000,old,1,\r\n");
  EXPECT_TRUE(kavel.Queries().empty()) << "nothing was read from the current folder";

  kavel.init(kUid, "");
  useEveryExport();
  EXPECT_EQ(FilesIn(current), before);
  EXPECT_FALSE(std::filesystem::exists(atRoot));

  const std::string history = sandbox / "History";
  std::filesystem::create_directories(history);
  kavel.init(kUid, history);
  kavel.appQuery(2000, "later");
  kavel.writeQuery();
  EXPECT_EQ(testsupport::ReadBytes(history + "/" + std::to_string(kUid) + "_query_H7.vrx"), "2000,later,1,\r\n");
  EXPECT_EQ(FilesIn(current), before);
}

}  // namespace
