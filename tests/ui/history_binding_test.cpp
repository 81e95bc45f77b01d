// The history library's binding: every wrapper reaches its export in the built Kavel.so; a
// missing library is reported once at loading, and a missing library or export makes the
// wrappers fail quietly.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "ui/link/history_binding.h"

namespace {

using testsupport::MessageBoxes;
using testsupport::ReadBytes;
using testsupport::TempDir;

// A worker's own hold on the library keeps it loaded after the program's module let it go.
TEST(HistoryBinding, AWorkersOwnHoldOutlivesTheProgramsModule) {
  LibraryModule kavel;
  MessageBoxes boxes;
  LibraryModule worker;
  // LoadAgain takes its hold from a module that is already loaded, so it fails while kavel is
  // empty and succeeds after the loader has filled it.
  EXPECT_FALSE(worker.LoadAgain(kavel)) << "nothing to hold yet";
  ASSERT_TRUE(LoadKavelLibrary(kavel, VORN_LIBRARY_DIR, boxes));
  ASSERT_TRUE(worker.LoadAgain(kavel));
  // From here the calls go through worker alone. They still succeed because the system keeps a
  // library loaded until its last hold is released.
  kavel.Free();
  TempDir dir;
  std::filesystem::create_directories(dir / "History");
  EXPECT_TRUE(KavelProfileInit(worker, 5, dir / "History"));
  EXPECT_TRUE(KavelProfileFree(worker));
  worker.Free();
  EXPECT_FALSE(worker.IsLoaded());
}

// The steps build on each other: records are appended, written, read back, marked deleted and at
// last removed, so moving a block changes what later checks find. Unloading comes last because the
// wrappers need the loaded library.
TEST(HistoryBinding, EveryWrapperReachesItsExport) {
  TempDir dir;
  std::filesystem::create_directories(dir / "History");
  LibraryModule kavel;
  MessageBoxes boxes;
  ASSERT_TRUE(LoadKavelLibrary(kavel, VORN_LIBRARY_DIR, boxes));
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(KavelProfileInit(kavel, 5, dir / "History"));
  EXPECT_TRUE(KavelProfileAppBrowse(kavel, 1000, "vorn://5/a/", 5));
  EXPECT_TRUE(KavelProfileWriteBrowse(kavel));
  // The two numbers part ways in the file: 0 goes second and 2 goes last, after the mark. Being
  // different, they would show a swap.
  EXPECT_TRUE(KavelProfileAppDownload(kavel, 1001, "/d/x.mp3", "x", 0, 2));
  EXPECT_TRUE(KavelProfileWriteDownload(kavel));
  EXPECT_TRUE(KavelProfileAppQuery(kavel, 1002, "x"));
  EXPECT_TRUE(KavelProfileWriteQuery(kavel));
  EXPECT_EQ(ReadBytes(dir / "History/5_browse_H7.vrx"), "1000,5,vorn://5/a/,1,\r\n");
  EXPECT_EQ(ReadBytes(dir / "History/5_download_H7.vrx"), "1001,0,/d/x.mp3,x,1,2,\r\n");
  EXPECT_EQ(ReadBytes(dir / "History/5_query_H7.vrx"), "1002,x,1,\r\n");

  std::vector<BrowseRecord> browse;
  std::vector<DownloadRecord> downloads;
  std::vector<QueryRecord> queries;
  EXPECT_TRUE(KavelProfileReadBrowseTime(kavel, browse));
  EXPECT_EQ(browse.size(), 1u);
  // Emptied so that the record counted next comes from the second read and is not left over from
  // the first.
  browse.clear();
  EXPECT_TRUE(KavelProfileReadBrowseID(kavel, browse));
  EXPECT_EQ(browse.size(), 1u);
  EXPECT_TRUE(KavelProfileReadDownloadTime(kavel, downloads));
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_EQ(downloads[0].value2, 2);
  EXPECT_TRUE(KavelProfileReadQueryTime(kavel, queries));
  EXPECT_EQ(queries.size(), 1u);

  // The row at position 0 stays and its mark turns to 0. The file shows this without another
  // KavelProfileWriteBrowse.
  EXPECT_TRUE(KavelProfileDelBrowse(kavel, 0));
  EXPECT_EQ(ReadBytes(dir / "History/5_browse_H7.vrx"), "1000,5,vorn://5/a/,0,\r\n");
  EXPECT_TRUE(KavelProfileDelDownload(kavel, 0));
  EXPECT_TRUE(KavelProfileDelQuery(kavel, 0));
  // This result is the export's own answer, so false after passing false does not mean the call
  // failed.
  EXPECT_TRUE(KavelProfileSetModifyTag(kavel, true));
  EXPECT_FALSE(KavelProfileSetModifyTag(kavel, false)) << "the export gives the flag back";
  EXPECT_TRUE(KavelProfileWriteAll(kavel));
  EXPECT_TRUE(KavelProfileReLoadAll(kavel));
  EXPECT_TRUE(KavelRecommend(kavel));
  EXPECT_TRUE(KavelProfileRemoveHistoryBrowse(kavel));
  EXPECT_TRUE(KavelProfileRemoveHistoryDownload(kavel));
  EXPECT_TRUE(KavelProfileRemoveHistoryQuery(kavel));
  EXPECT_TRUE(KavelProfileRemoveAll(kavel));
  EXPECT_TRUE(KavelProfileFree(kavel));
  EXPECT_TRUE(FreeKavelLibrary(kavel));
  EXPECT_FALSE(kavel.IsLoaded());
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST(HistoryBinding, WithoutTheLibraryEveryWrapperFailsQuietly) {
  TempDir empty;
  LibraryModule kavel;
  MessageBoxes boxes;
  EXPECT_FALSE(LoadKavelLibrary(kavel, empty.path(), boxes));
  EXPECT_TRUE(boxes.ShownOnce(GBK("警告"), GBK("找不到历史纪录的链接库")));

  std::vector<QueryRecord> queries;
  EXPECT_FALSE(KavelProfileInit(kavel, 5, empty / "History"));
  EXPECT_FALSE(KavelProfileAppQuery(kavel, 1000, "x"));
  EXPECT_FALSE(KavelProfileReadQueryTime(kavel, queries));
  EXPECT_FALSE(KavelProfileDelQuery(kavel, 0));
  EXPECT_FALSE(KavelRecommend(kavel));
  EXPECT_EQ(boxes.Count(), 1u) << "only the loader reports";
}

TEST(HistoryBinding, AMissingExportFailsOnlyItsWrapper) {
  LibraryModule kavel;
  MessageBoxes boxes;
  // This library loads but has just some of the exports, so the same module gives true for two
  // wrappers and false for three, with no message box.
  ASSERT_TRUE(LoadKavelLibrary(kavel, VORN_STUB_LIBRARY_DIR, boxes));
  std::vector<BrowseRecord> browse;
  EXPECT_TRUE(KavelProfileInit(kavel, 5, "History"));
  EXPECT_TRUE(KavelProfileAppQuery(kavel, 1000, "x"));
  EXPECT_FALSE(KavelProfileWriteQuery(kavel));
  EXPECT_FALSE(KavelProfileReadBrowseTime(kavel, browse));
  EXPECT_FALSE(KavelRecommend(kavel));
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
