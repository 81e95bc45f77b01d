// The download list's task table on the road the program gives it: tasks go to the fake bridge
// through the program's binding, and the service's download states and task ends come back
// through the main frame's own handlers. Rows, their cells, retries, duplicate paths, the mirror
// question, the completion sound and the totals strip.

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/ui_files/download_harness.h"
#include "ui/core/size_time_text.h"
#include "ui/core/upload_rate_text.h"

namespace {

using namespace filestest;

class DownloadTaskTableTest : public DownloadHarness {
 protected:
  // Adds a task of that path and forgets the calls it made.
  void Add(const std::string& path, uint32_t size = 3 * 1024 * 1024) {
    ASSERT_TRUE(table_->AddTask(Task(path, {"vorn://10002/a.bin"}, size), false));
    TakeCalls();
  }
  const DownloadTaskRow& Row(int index) const { return table_->Row(index); }
};

TEST_F(DownloadTaskTableTest, ANewTaskIsStartedInTheServiceAndShownWithItsCells) {
  const std::string path = Path("a.bin");
  ASSERT_TRUE(table_->AddTask(Task(path, {"vorn://10002/a.bin", "http://host/a.bin"}), false));
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"DownloadFile([vorn://10002/a.bin;http://host/a.bin]," + path +
                                                  ",seed,0123456789abcdef0123456789abcdef,0)"});
  ASSERT_EQ(table_->RowCount(), 1);
  EXPECT_EQ(Cells(0), "a.bin | " + GBK("评论/发布") + " | 2 | 0% |  | 00:00:00 | " + GBK("新加任务") + " |  | 3M | " +
                          path +
                          " | vorn://10002/a.bin|http://host/a.bin| | 5 | 0123456789abcdef0123456789abcdef | 0 | "
                          "seed | " +
                          path);
  EXPECT_EQ(Row(0).image, kDlImageNew);
  // Whatever retries the caller proposed, a new row starts with 5.
  DownloadListTask task = Task(Path("b.bin"));
  task.retries = 1;
  table_->AddTask(task, false);
  EXPECT_EQ(Row(1).CellText(kDlColRetries), "5");
}

// A second download of a path gets "(N)" before the extension: the smallest N whose path is
// neither a row's nor an existing file's. Counting the rows that asked for the path gives a path
// that a row already has once a row was deleted.
TEST_F(DownloadTaskTableTest, DuplicatePathsTakeTheSmallestFreeNumber) {
  const std::string path = Path("song.mp3");
  Add(path);
  Add(path);
  Add(path);
  ASSERT_EQ(table_->RowCount(), 3);
  EXPECT_EQ(Row(1).localPath, Path("song(1).mp3"));
  EXPECT_EQ(Row(2).localPath, Path("song(2).mp3"));
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Row(row).CellText(kDlColAskedPath), path) << row;
  EXPECT_EQ(Row(1).CellText(kDlColName), "song(1).mp3");

  // Two rows asked for the path after the first is deleted: counting them would give "(2)",
  // which row 2 has; "(1)" is free again after its row goes too.
  table_->Delete(Row(0).id);
  Add(path);
  EXPECT_EQ(Row(2).localPath, Path("song(3).mp3"));
  table_->Delete(Row(0).id);
  Add(path);
  EXPECT_EQ(table_->Row(2).localPath, Path("song(1).mp3"));

  // A file on the disk counts as taken; so does a folder name with a dot not get the number.
  std::ofstream(downloads_ / "song(4).mp3") << "x";
  Add(path);
  EXPECT_EQ(Row(3).localPath, Path("song(5).mp3"));
  std::filesystem::create_directories(downloads_ / "v1.0");
  const std::string readme = (downloads_ / "v1.0" / "README").string();
  Add(readme);
  Add(readme);
  EXPECT_EQ(Row(5).localPath, (downloads_ / "v1.0" / "README(1)").string());

  std::set<std::string> paths;
  for (int row = 0; row < table_->RowCount(); ++row) paths.insert(Row(row).localPath);
  EXPECT_EQ(paths.size(), static_cast<size_t>(table_->RowCount())) << "every row has a file of its own";
}

// Many tasks of one name: each free number is looked for from where the last was found, so the
// files already numbered on the disk are looked at once in all, not again for every task (which
// made adding N tasks of one name grow with N squared). Half the numbers are files, half rows.
TEST_F(DownloadTaskTableTest, ManyTasksOfOneNameLookAtEachNumberedFileOnce) {
  const int files = 400;
  size_t looks = 0;
  std::set<std::string> onDisk;
  for (int n = 1; n <= 2 * files; n += 2) onDisk.insert(Path("song(" + std::to_string(n) + ").mp3"));
  NewTable([&](const std::string& path) {
    ++looks;
    return onDisk.count(path) > 0;
  });
  for (int task = 0; task <= files; ++task) Add(Path("song.mp3"));
  ASSERT_EQ(table_->RowCount(), files + 1);
  EXPECT_EQ(Row(files).localPath, Path("song(" + std::to_string(2 * files) + ").mp3"));
  EXPECT_LE(looks, static_cast<size_t>(3 * files)) << "each numbered file once, each new path once";
}

TEST_F(DownloadTaskTableTest, WithTheRefreshingFlagTheRowTakesTheNewSourcesAndStartsAgain) {
  const std::string path = Path("a.bin");
  Add(path);
  table_->SetRefreshing(true);
  ASSERT_TRUE(table_->AddTask(Task(path, {"vorn://10003/a.bin", "vorn://10004/a.bin"}), false));
  table_->SetRefreshing(false);
  ASSERT_EQ(table_->RowCount(), 1) << "no second row";
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"DownloadFile([vorn://10003/a.bin;vorn://10004/a.bin]," + path +
                                                  ",,0123456789abcdef0123456789abcdef,0)"});
  EXPECT_EQ(Row(0).CellText(kDlColSources), "vorn://10003/a.bin|vorn://10004/a.bin|");
  EXPECT_EQ(Row(0).StateText(), GBK("重新任务"));
  EXPECT_EQ(Row(0).image, kDlImageNew);
  ASSERT_NE(table_->SourcesOf(path), nullptr);
  EXPECT_EQ(table_->SourcesOf(path)->size(), 2u);

  // Without the flag the same request is a second download.
  Add(path);
  EXPECT_EQ(table_->RowCount(), 2);
}

// Whoever merged a task's sources, the service gets each user once, however his id is written.
TEST_F(DownloadTaskTableTest, ATaskGoesToTheServiceWithEachSourceOnce) {
  const std::string path = Path("a.bin");
  ASSERT_TRUE(table_->AddTask(
      Task(path, {"vorn://010002/a.bin", "vorn://10002/a.bin", "http://host/a.bin", "http://host/a.bin"}), false));
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"DownloadFile([vorn://010002/a.bin;http://host/a.bin]," + path +
                                                  ",seed,0123456789abcdef0123456789abcdef,0)"});
  EXPECT_EQ(Row(0).mirrors, 2);
  ASSERT_NE(table_->SourcesOf(path), nullptr);
  EXPECT_EQ(table_->SourcesOf(path)->size(), 2u);
}

TEST_F(DownloadTaskTableTest, OneHundredSourcesOrMoreAskHowManyToUse) {
  const auto sources = [](int count) {
    std::list<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back("vorn://" + std::to_string(20000 + i) + "/a.bin");
    return list;
  };
  table_->AddTask(Task(Path("99.bin"), sources(99)), false);
  EXPECT_TRUE(mirrors_.asked.empty()) << "99 sources need no question";
  EXPECT_EQ(Row(0).sources.size(), 99u);

  mirrors_.answer = 50;
  table_->AddTask(Task(Path("100.bin"), sources(100)), false);
  EXPECT_EQ(mirrors_.asked, std::vector<size_t>{100});
  ASSERT_EQ(table_->RowCount(), 2);
  const std::list<std::string>& kept = Row(1).sources;
  EXPECT_EQ(kept.size(), 50u);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end())) << "the sources kept stay in their order";

  // Cancelled: no row and nothing asked of the service.
  TakeCalls();
  mirrors_.answer.reset();
  EXPECT_FALSE(table_->AddTask(Task(Path("cancelled.bin"), sources(120)), false));
  EXPECT_EQ(table_->RowCount(), 2);
  EXPECT_TRUE(TakeCalls().empty());

  // The list's own request again keeps 100 at random without asking.
  mirrors_.asked.clear();
  table_->AddTask(Task(Path("100.bin"), sources(150)), true);
  EXPECT_TRUE(mirrors_.asked.empty());
  EXPECT_EQ(Row(1).sources.size(), 100u);
}

// Each row of the table: one state of the service for a fresh task with the retries given, and
// the cells it shows afterwards (mirrors, progress, rate, elapsed, state, time left) with its
// picture and the totals strip's count.
TEST_F(DownloadTaskTableTest, TheStatesOfTheServiceShowEverySecond) {
  struct Case {
    const char* what;
    State state;
    int retries;
    std::string cells;  // columns 2 to 7
    int image;
    const char* count;
  };
  const std::string loading = GBK("新加任务");
  const std::vector<Case> cases = {
      {"sources at work",
       {"", 1, 25, 100, 2048, 61, 3723, 255, 0, 2, 1, 0, 1, {7, 8}},
       5,
       "3 | 25% | 2K/S | 00:01:01 | 2" + GBK("下载/") + "1" + GBK("排队/") + "0" + GBK("出错") + " | 01:02:03",
       2,
       "2"},
      {"a place in a queue",
       {"", 1, 0, 100, 0, 5, 0, 3, 7},
       5,
       "0 | 0% | 0B/S | 00:00:05 | " + GBK("排第") + "3" + GBK("/共") + "7" + GBK("人") + " | 00:00:00",
       1,
       "0"},
      {"nothing to tell keeps the text",
       {"", 1, 10, 100},
       5,
       "0 | 10% | 0B/S | 00:00:00 | " + loading + " | 00:00:00",
       0,
       "0"},
      {"no retries left and no queue",
       {"", 1, 10, 100},
       0,
       "0 | 10% | 0B/S | 00:00:00 | " + GBK("排队出错") + " | 00:00:00",
       4,
       "0"},
      {"an unknown size is 0 %",
       {"", 1, 4096, 0, 100, 0, 0, 255, 0, 1},
       5,
       "0 | 0% | 100B/S | 00:00:00 | 1" + GBK("下载/") + "0" + GBK("排队/") + "0" + GBK("出错") + " | 00:00:00",
       2,
       "1"},
      {"negative non-peer sources count none",
       {"", 1, 1, 100, 0, 0, 0, 255, 0, 0, 0, 0, -3, {9}},
       5,
       "1 | 1% | 0B/S | 00:00:00 | " + loading + " | 00:00:00",
       0,
       "0"},
      {"all bytes in",
       {"", 1, 100, 100, 9000, 12, 0, 255, 0, 1},
       5,
       "0 | 100% | 8.789K/S | 00:00:12 | " + GBK("下载完成") + " | 00:00:00",
       4,
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewTable([](const std::string&) { return false; });
    sound_.played.clear();
    const std::string path = Path("a.bin");
    Add(path);
    // The row's retries as the case has them (the list's retries count them down).
    const_cast<DownloadTaskRow&>(Row(0)).retries = c.retries;
    State state = c.state;
    state.path = path;
    Send("GetDownloadState", States({state}));
    EXPECT_EQ(Cells(0, kDlColMirrors, kDlColLeft), c.cells);
    EXPECT_EQ(Row(0).image, c.image);
    EXPECT_EQ(table_->CountStripText(), GBK("下载任务数: ") + c.count);
    EXPECT_EQ(sound_.played,
              (c.image == 4 && c.cells.find("100%") != std::string::npos ? std::vector<std::string>{"success.wav"}
                                                                         : std::vector<std::string>{}));
  }
}

// Many tasks' states go in a slice per turn the table asks for; an update that comes meanwhile
// goes in behind, in order, so each row ends with the newest state; a row deleted before its
// state's turn takes none, and the rows after it keep their own; the totals strip follows each
// update once all of it went in.
TEST_F(DownloadTaskTableTest, ManyStatesGoInBySlicesInTheOrderTheyCame) {
  int asked = 0;
  NewTable([](const std::string&) { return false; }, [&asked] { ++asked; });
  const int count = static_cast<int>(2 * DownloadTaskTable::kStateSlice) + 10;
  const auto name = [](int i) { return "f" + std::to_string(i) + ".bin"; };
  std::vector<State> first;
  for (int i = 0; i < count; ++i) {
    Add(Path(name(i)));
    // Each row its own percentage (half way between two), one source downloading.
    first.push_back({Path(name(i)), 1, static_cast<uint32_t>((1 + i % 97) * 100 + 50), 10000, 100, 0, 0, 255, 0, 1});
  }
  std::vector<State> second;
  for (int i = 0; i < 5; ++i) second.push_back({Path(name(i)), 1, 9950, 10000, 100, 0, 0, 255, 0, 2});
  second.push_back({Path(name(count - 1)), 1, 9850, 10000, 100, 0, 0, 255, 0, 1});
  const std::string none = GBK("下载任务数: ") + "0";

  Send("GetDownloadState", States(first));
  EXPECT_EQ(Row(0).CellText(kDlColProgress), "1%");
  EXPECT_EQ(Row(count - 1).CellText(kDlColProgress), "0%");
  EXPECT_EQ(asked, 1);
  Send("GetDownloadState", States(second));
  EXPECT_EQ(Row(0).CellText(kDlColProgress), "1%") << "not before its turn";
  EXPECT_EQ(asked, 1) << "one turn asked for at a time";
  const int gone = static_cast<int>(DownloadTaskTable::kStateSlice) + 40;
  table_->Delete(Row(gone).id);

  int turns = 0;
  while (asked > 0) {
    ASSERT_EQ(asked, 1);
    --asked;
    if (turns == 0) {
      EXPECT_EQ(table_->CountStripText(), none) << "totals once the whole update went in";
    }
    table_->PutStateSlice();
    ++turns;
  }
  EXPECT_EQ(turns, 2);
  EXPECT_FALSE(table_->StatesPending());
  ASSERT_EQ(table_->RowCount(), count - 1);
  for (int index = 0; index < count - 1; ++index) {
    const int i = index < gone ? index : index + 1;
    const std::string percent = i < 5 ? "99" : i == count - 1 ? "98" : std::to_string(1 + i % 97);
    ASSERT_EQ(Row(index).localPath, Path(name(i)));
    EXPECT_EQ(Row(index).CellText(kDlColProgress), percent + "%") << name(i);
  }
  EXPECT_EQ(table_->CountStripText(), GBK("下载任务数: ") + "11");
}

// A link's download starts without a size; the size the service reports is shown from then on.
TEST_F(DownloadTaskTableTest, ASizeNotKnownAtTheStartIsTakenFromTheStates) {
  Add(Path("a.bin"), 0);
  EXPECT_EQ(Row(0).CellText(kDlColSize), "0B");
  Send("GetDownloadState", States({{Path("a.bin"), 1, 1024, 10 * 1024 * 1024}}));
  EXPECT_EQ(Row(0).CellText(kDlColSize), "10M");
  Send("GetDownloadState", States({{Path("a.bin"), 1, 2048, 0}}));
  EXPECT_EQ(Row(0).CellText(kDlColSize), "10M") << "a state without a size keeps it";
  EXPECT_EQ(Row(0).CellText(kDlColProgress), "0%") << "no percentage of an unknown total";
}

// A task from a link that named no size and that ended before any state told it (a small file):
// the finished file gives the size and the average rate; a file that is not there leaves 0.
TEST_F(DownloadTaskTableTest, ASizeNoStateToldIsTakenFromTheFinishedFile) {
  const std::string path = Path("quick.bin");
  Add(path, 0);
  std::ofstream(path, std::ios::binary) << std::string(2 * 1024 * 1024, 'x');
  Send("TaskOver", TaskOver(path, true));
  EXPECT_EQ(Cells(0, kDlColProgress, kDlColRate), "100% | 2M/S");
  EXPECT_EQ(Row(0).CellText(kDlColSize), "2M");

  Add(Path("gone.bin"), 0);
  Send("TaskOver", TaskOver(Path("gone.bin"), true));
  EXPECT_EQ(Row(1).CellText(kDlColSize), "0B");
  EXPECT_EQ(Row(1).StateText(), GBK("下载完成"));
}

// A state for no row, for a row at 100 % or for a stopped row changes nothing; the states after
// it are still shown, and so is the totals strip.
TEST_F(DownloadTaskTableTest, StatesForRowsThatAreDoneOrStoppedOrMissingChangeNothing) {
  Add(Path("done.bin"));
  Add(Path("stopped.bin"));
  Add(Path("busy.bin"));
  Send("GetDownloadState", States({{Path("done.bin"), 1, 100, 100}}));
  table_->Stop(Row(1).id);
  const std::string done = Cells(0);
  const std::string stopped = Cells(1);
  Send("GetDownloadState", States({{Path("done.bin"), 1, 50, 100, 10},
                                   {Path("stopped.bin"), 1, 50, 100, 10},
                                   {Path("nobody.bin"), 1, 50, 100, 10},
                                   {Path("busy.bin"), 1, 50, 100, 1024, 0, 0, 255, 0, 3}}));
  EXPECT_EQ(Cells(0), done);
  EXPECT_EQ(Cells(1), stopped);
  EXPECT_EQ(Row(2).CellText(kDlColProgress), "50%");
  EXPECT_EQ(table_->RateStripText(), GBK("下载总速率: ") + "1024B/S");
  EXPECT_EQ(table_->CountStripText(), GBK("下载任务数: ") + "3");
}

// A failed state (6) sends the task again while it has retries, each failure taking one, once its
// wait is over: the wait doubles with each failure in a row.
TEST_F(DownloadTaskTableTest, AFailedStateRetriesWhileRetriesLast) {
  const std::string path = Path("a.bin");
  Add(path);
  int64_t wait = DownloadTaskTable::kFirstRetryWaitMs;
  for (int left = 4; left >= 0; --left, wait *= 2) {
    Send("GetDownloadState", States({{path, 6, 30, 100, 500}}));
    EXPECT_EQ(Row(0).CellText(kDlColRetries), std::to_string(left));
    EXPECT_EQ(Row(0).StateText(), GBK("已失败"));
    EXPECT_EQ(Row(0).image, kDlImageFailed);
    Pass(wait - 1);
    EXPECT_TRUE(TakeCalls().empty()) << "sent again before its wait of " << wait << " ms was over";
    Pass(1);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"DownloadFile([vorn://10002/a.bin]," + path +
                                                    ",,0123456789abcdef0123456789abcdef,0)"});
    EXPECT_EQ(Row(0).StateText(), GBK("重起任务"));
    EXPECT_EQ(Row(0).image, kDlImageNew);
  }
  Send("GetDownloadState", States({{path, 6, 30, 100}}));
  EXPECT_EQ(Row(0).CellText(kDlColRetries), "0");
  Pass(DownloadTaskTable::kLongestRetryWaitMs);
  EXPECT_TRUE(TakeCalls().empty()) << "no retries left: not sent again";
}

TEST_F(DownloadTaskTableTest, ACompleteTaskShowsItsAverageRateUnlessItIsNotBelievable) {
  struct Case {
    uint32_t size;
    uint32_t elapsed;  // seconds the last state reported
    const char* rate;  // column 4 afterwards
  };
  // The last state showed 100 bytes a second; 0 seconds count as 1; above 5 MiB a second the
  // rate shown stays.
  const Case cases[] = {{3 * 1024 * 1024, 0, "3M/S"},
                        {5 * 1024 * 1024, 1, "5M/S"},
                        {5 * 1024 * 1024 + 1, 1, "100B/S"},
                        {10 * 1024 * 1024, 4, "2.500M/S"},
                        {10 * 1024 * 1024, 0, "100B/S"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    NewTable([](const std::string&) { return false; });
    sound_.played.clear();
    const std::string path = Path("a.bin");
    Add(path, c.size);
    Send("GetDownloadState", States({{path, 1, 10, c.size, 100, c.elapsed, 50}}));
    Send("TaskOver", TaskOver(path, true));
    EXPECT_EQ(Cells(0, kDlColProgress, kDlColLeft), "100% | " + std::string(c.rate) + " | " +
                                                        FormatDuration(static_cast<int32_t>(c.elapsed)) + " | " +
                                                        GBK("下载完成") + " | 00:00:00");
    EXPECT_EQ(Row(0).image, kDlImageComplete);
    EXPECT_EQ(sound_.played, std::vector<std::string>{"success.wav"});
    EXPECT_TRUE(table_->UnfinishedRows().empty());
  }
  // With sounds forbidden, none plays.
  app_.settings.options.forbidSound = 1;
  sound_.played.clear();
  Add(Path("quiet.bin"));
  Send("TaskOver", TaskOver(Path("quiet.bin"), true));
  EXPECT_TRUE(sound_.played.empty());
}

// A failed end sends the task again while it has retries; AUTOSTARTFAILEDTASK starts a task that
// used up its retries over at 5.
TEST_F(DownloadTaskTableTest, AFailedEndRetriesAndAutoStartGivesFiveAgain) {
  for (const bool autoStart : {true, false}) {
    SCOPED_TRACE(autoStart);
    app_.settings.options.autoStartFailedTask = autoStart ? 1 : 0;
    NewTable([](const std::string&) { return false; });
    const std::string path = Path("a.bin");
    Add(path);
    const_cast<DownloadTaskRow&>(Row(0)).retries = 1;
    Send("TaskOver", TaskOver(path, false, GBK("网络出错")));
    EXPECT_EQ(Row(0).CellText(kDlColRetries), autoStart ? "5" : "0");
    Pass(DownloadTaskTable::kFirstRetryWaitMs);
    EXPECT_EQ(TakeCalls().size(), 1u) << "sent again";
    EXPECT_EQ(Row(0).StateText(), GBK("重起任务"));

    Send("TaskOver", TaskOver(path, false, GBK("网络出错")));
    Pass(DownloadTaskTable::kLongestRetryWaitMs);
    if (autoStart) {
      EXPECT_EQ(Row(0).CellText(kDlColRetries), "4");
      EXPECT_EQ(TakeCalls().size(), 1u);
    } else {
      // No retries left: it stays failed with the reason.
      EXPECT_TRUE(TakeCalls().empty());
      EXPECT_EQ(Cells(0, kDlColRate, kDlColLeft), "0B/S | 00:00:00 | " + GBK("网络出错") + " | 00:00:00");
      EXPECT_EQ(Row(0).image, kDlImageFailed);
      EXPECT_TRUE(Row(0).IsFailed());
    }
  }
}

// A task whose state reached 100 % and whose end then reports a failure is sent again and takes
// the next states: progress, rate and state start over. It counts as unfinished.
TEST_F(DownloadTaskTableTest, ATaskFailingAfterReachingOneHundredPercentIsNotFrozen) {
  const std::string path = Path("a.bin");
  Add(path);
  Send("GetDownloadState", States({{path, 1, 100, 100, 4096, 9, 0, 255, 0, 1}}));
  ASSERT_EQ(Row(0).StateText(), GBK("下载完成"));
  Send("TaskOver", TaskOver(path, false, GBK("已失败")));
  Pass(DownloadTaskTable::kFirstRetryWaitMs);
  EXPECT_EQ(Cells(0, kDlColProgress, kDlColState), "0% | 0B/S | 00:00:09 | " + GBK("重起任务"));
  EXPECT_EQ(table_->UnfinishedRows(), std::vector<int>{0});
  Send("GetDownloadState", States({{path, 1, 40, 100, 2048, 11, 3, 255, 0, 1}}));
  EXPECT_EQ(Cells(0, kDlColProgress, kDlColElapsed), "40% | 2K/S | 00:00:11");

  // So with a restart of a task that showed 100 %.
  Send("GetDownloadState", States({{path, 1, 100, 100, 4096, 20}}));
  table_->Restart(Row(0).id, false);
  EXPECT_EQ(Cells(0, kDlColProgress, kDlColLeft), "0% | 0B/S | 00:00:00 | " + GBK("重新任务") + " | 00:00:00");
}

TEST_F(DownloadTaskTableTest, StopDeleteAndRestartAll) {
  Add(Path("a.bin"));
  Add(Path("b.bin"));
  Send("GetDownloadState", States({{Path("a.bin"), 1, 10, 3 * 1024 * 1024, 700, 3}}));
  table_->Stop(Row(0).id);
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"StopDownload(0," + Path("a.bin") + ",0)"});
  EXPECT_EQ(Cells(0, kDlColRate, kDlColState), "0B/S | 00:00:03 | " + GBK("已停止"));
  EXPECT_EQ(Row(0).image, kDlImageFailed);

  // Restarting all (whenever the service comes back) leaves the row the user stopped stopped.
  const_cast<DownloadTaskRow&>(Row(1)).retries = 2;
  table_->RestartAll();
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"StopDownload(0," + Path("b.bin") + ",0)",
                                                   "DownloadFile([vorn://10002/a.bin]," + Path("b.bin") +
                                                       ",,0123456789abcdef0123456789abcdef,0)"}));
  EXPECT_EQ(Cells(0, kDlColRate, kDlColState), "0B/S | 00:00:03 | " + GBK("已停止"));
  EXPECT_EQ(Cells(1, kDlColRate, kDlColRetries), "0B/S | 00:00:00 | " + GBK("重新任务") + " | 00:00:00 | 3M | " +
                                                     Row(1).localPath + " | " + "vorn://10002/a.bin| | 5");
  // The user starts it again: the next restart of all takes it too.
  table_->Restart(Row(0).id, false);
  TakeCalls();
  table_->RestartAll();
  EXPECT_EQ(TakeCalls().size(), 4u);

  // A retry of a complete row does nothing.
  Send("TaskOver", TaskOver(Path("b.bin"), true));
  TakeCalls();
  table_->Restart(Row(1).id, true);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(Row(1).StateText(), GBK("下载完成"));

  table_->Delete(Row(0).id);
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"StopDownload(0," + Path("a.bin") + ",0)"});
  EXPECT_EQ(table_->RowCount(), 1);
  EXPECT_EQ(table_->FindRow(Path("a.bin")), -1);
  EXPECT_NE(table_->SourcesOf(Path("a.bin")), nullptr) << "the sources stay known by the path";
  EXPECT_EQ(table_->IndexOf(Row(0).id), 0);
}

// A source that refuses every request: each time the task is sent, the service ends it at once
// (with AUTOSTARTFAILEDTASK on, for ever). The row shows why it failed and starts again only after
// a wait that doubles with each failure in a row up to five minutes, so the task is sent a few
// times a minute at most however long it runs; a failure after more of the file arrived counts
// as a first one again.
TEST_F(DownloadTaskTableTest, AFailedTaskShowsWhyAndWaitsLongerAfterEachFailureInARow) {
  app_.settings.options.autoStartFailedTask = 1;
  const std::string path = Path("a.bin");
  ASSERT_TRUE(table_->AddTask(Task(path, {"http://127.0.0.1/a.bin"}), false));
  // Ends each start the table made since the last look, as the service does; a table that starts
  // it again at once is cut off after 100 starts in one second.
  std::vector<int64_t> starts;  // seconds of the clock at which the task was sent
  auto answerStarts = [&](int64_t second) {
    for (int round = 0; round < 100; ++round) {
      const size_t sent = TakeCalls().size();
      if (sent == 0) return;
      for (size_t i = 0; i < sent; ++i) {
        starts.push_back(second);
        Send("TaskOver", TaskOver(path, false, GBK("无法连接！")));
      }
    }
  };
  answerStarts(0);
  EXPECT_EQ(Cells(0, kDlColRate, kDlColLeft), "0B/S | 00:00:00 | " + GBK("无法连接！") + " | 00:00:00");
  EXPECT_EQ(Row(0).image, kDlImageFailed);
  EXPECT_EQ(restartTold_, std::vector<bool>{true}) << "the list's tick runs while the restart waits";
  constexpr int64_t kMinutes = 30;
  for (int64_t second = 1; second <= kMinutes * 60; ++second) {
    Pass(1000);
    answerStarts(second);
  }
  std::vector<int> perMinute(kMinutes, 0);
  for (int64_t second : starts) ++perMinute[static_cast<size_t>(std::min<int64_t>(second / 60, kMinutes - 1))];
  EXPECT_LE(*std::max_element(perMinute.begin(), perMinute.end()), 3) << starts.size() << " starts";
  // 0, 10, 30, 70, 150, 310 seconds, then every 5 minutes.
  EXPECT_EQ(std::vector<int64_t>(starts.begin(), starts.begin() + std::min<size_t>(starts.size(), 8)),
            (std::vector<int64_t>{0, 10, 30, 70, 150, 310, 610, 910}));
  EXPECT_EQ(starts.size(), 10u);
  EXPECT_EQ(Row(0).StateText(), GBK("无法连接！"));

  // More of the file arrived before the next failure: the sources work, its wait is the first one.
  Pass(DownloadTaskTable::kLongestRetryWaitMs);
  ASSERT_EQ(TakeCalls().size(), 1u);
  Send("GetDownloadState", States({{path, 1, 50, 100, 10, 1, 0, 255, 0, 1}}));
  Send("TaskOver", TaskOver(path, false, GBK("网络出错")));
  Pass(DownloadTaskTable::kFirstRetryWaitMs);
  EXPECT_EQ(TakeCalls().size(), 1u);
}

// A task ended for a reason its sources would give again (a missing file, a server that answers
// runs of bytes with the whole file) keeps its reason and is not started again by itself, also
// with AUTOSTARTFAILEDTASK on; it counts as failed, and the user's restart sends it.
TEST_F(DownloadTaskTableTest, ALastingReasonEndsTheTaskWithoutAnAutomaticRestart) {
  app_.settings.options.autoStartFailedTask = 1;
  for (const char* reason : {"没有这个文件", "服务器不支持续传", "文件已改变"}) {
    SCOPED_TRACE(reason);
    NewTable([](const std::string&) { return false; });
    const std::string path = Path("a.bin");
    Add(path);
    Send("TaskOver", TaskOver(path, false, InternGbkLiteral(reason)));
    Pass(DownloadTaskTable::kLongestRetryWaitMs * 4);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Row(0).StateText(), InternGbkLiteral(reason));
    EXPECT_TRUE(Row(0).IsFailed());
    EXPECT_EQ(Row(0).CellText(kDlColRetries), "5");
    EXPECT_TRUE(restartTold_.empty());
    table_->Restart(Row(0).id, false);
    EXPECT_EQ(TakeCalls().size(), 1u);
  }
  EXPECT_FALSE(IsLastingEndReason(GBK("网络出错")));
  EXPECT_FALSE(IsLastingEndReason(GBK("无法连接！")));
}

// The web source's own reasons count as failures and show in the state column: a file that
// changed on its server stays failed (the server would give the new one again), a server too slow
// for the floor of a download's rate is tried again after the failed task's wait.
TEST_F(DownloadTaskTableTest, AChangedFileStaysFailedAndATimedOutTaskWaitsItsTurn) {
  struct Case {
    const char* reason;
    bool lasting;
  };
  for (const Case& c : {Case{"文件已改变", true}, Case{"下载超时", false}}) {
    SCOPED_TRACE(c.reason);
    NewTable([](const std::string&) { return false; });
    const std::string path = Path("a.bin");
    Add(path);
    Send("TaskOver", TaskOver(path, false, InternGbkLiteral(c.reason)));
    EXPECT_EQ(Row(0).StateText(), InternGbkLiteral(c.reason));
    EXPECT_TRUE(Row(0).IsFailed());
    EXPECT_EQ(IsLastingEndReason(InternGbkLiteral(c.reason)), c.lasting);
    Pass(DownloadTaskTable::kFirstRetryWaitMs - 1);
    EXPECT_TRUE(TakeCalls().empty());
    Pass(1);
    EXPECT_EQ(TakeCalls().size(), c.lasting ? 0u : 1u);
  }
}

// A restart that waits is the row's until something else happens to it: stopped or deleted, it
// is dropped; sent again by the user, it is sent once, now, and the failures in a row start over.
TEST_F(DownloadTaskTableTest, AWaitingRestartGoesWhenTheRowIsStoppedDeletedOrSentAgain) {
  for (const char* name : {"stopped.bin", "deleted.bin", "sent.bin"}) Add(Path(name));
  for (int round = 0; round < 2; ++round) {
    for (const char* name : {"stopped.bin", "deleted.bin", "sent.bin"})
      Send("TaskOver", TaskOver(Path(name), false, GBK("网络出错")));
    Pass(round == 0 ? DownloadTaskTable::kFirstRetryWaitMs : 0);
  }
  EXPECT_EQ(table_->RestartsWaiting(), 3u);
  TakeCalls();
  table_->Stop(Row(0).id);
  table_->Delete(Row(1).id);
  table_->Restart(Row(1).id, true);
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{
                "StopDownload(0," + Path("stopped.bin") + ",0)", "StopDownload(0," + Path("deleted.bin") + ",0)",
                "DownloadFile([vorn://10002/a.bin]," + Path("sent.bin") + ",,0123456789abcdef0123456789abcdef,0)"}));
  EXPECT_EQ(table_->RestartsWaiting(), 0u);
  EXPECT_EQ(restartTold_, (std::vector<bool>{true, false, true, false}));
  Pass(DownloadTaskTable::kLongestRetryWaitMs);
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(Row(0).StateText(), GBK("已停止"));
  // Its next failure is a first one again.
  Send("TaskOver", TaskOver(Path("sent.bin"), false, GBK("网络出错")));
  Pass(DownloadTaskTable::kFirstRetryWaitMs);
  EXPECT_EQ(TakeCalls().size(), 1u);
}

// A resumed download's average rate counts the bytes of this run alone: 5 of its 10 MiB were on
// disk when the service started it again (its first state tells 6 MiB after a second at 1 MiB a
// second), so the 5 seconds brought 1 MiB a second, not 2. Sent again, the row takes the next
// run's first state afresh.
TEST_F(DownloadTaskTableTest, AResumedDownloadsRateCountsOnlyWhatArrivedSinceItsStart) {
  const uint32_t mib = 1024 * 1024;
  const std::string path = Path("a.bin");
  Add(path, 10 * mib);
  for (const auto& [downloaded, elapsed] : {std::pair{6 * mib, 1u}, std::pair{8 * mib, 3u}, std::pair{10 * mib, 5u}})
    Send("GetDownloadState", States({{path, 1, downloaded, 10 * mib, mib, elapsed, 0, 255, 0, 1}}));
  Send("TaskOver", TaskOver(path, true));
  EXPECT_EQ(Row(0).CellText(kDlColRate), RateText(mib));

  table_->Restart(Row(0).id, false);
  for (const auto& [downloaded, elapsed] : {std::pair{2 * mib, 1u}, std::pair{10 * mib, 5u}})
    Send("GetDownloadState", States({{path, 1, downloaded, 10 * mib, 2 * mib, elapsed, 0, 255, 0, 1}}));
  Send("TaskOver", TaskOver(path, true));
  EXPECT_EQ(Row(0).CellText(kDlColRate), RateText(2 * mib));
}

// Restarting all (whenever the service comes back) leaves the files the service reported whole,
// also one stopped since: sent again, each would be fetched and paid for once more. A row at
// 100 % whose end was not reported yet is sent again (the service finds its blocks).
TEST_F(DownloadTaskTableTest, RestartingAllLeavesTheFinishedFiles) {
  for (const char* name : {"done.bin", "done-stopped.bin", "half.bin", "full.bin"}) Add(Path(name));
  Send("TaskOver", TaskOver(Path("done.bin"), true));
  Send("TaskOver", TaskOver(Path("done-stopped.bin"), true));
  table_->Stop(Row(1).id);
  Send("GetDownloadState", States({{Path("half.bin"), 1, 50, 100, 700, 3}, {Path("full.bin"), 1, 100, 100, 700, 3}}));
  TakeCalls();

  table_->RestartAll();
  EXPECT_EQ(TakeCalls(),
            (std::vector<std::string>{
                "StopDownload(0," + Path("half.bin") + ",0)",
                "DownloadFile([vorn://10002/a.bin]," + Path("half.bin") + ",,0123456789abcdef0123456789abcdef,0)",
                "StopDownload(0," + Path("full.bin") + ",0)",
                "DownloadFile([vorn://10002/a.bin]," + Path("full.bin") + ",,0123456789abcdef0123456789abcdef,0)"}));
  EXPECT_EQ(Row(0).percent, 100);
  EXPECT_EQ(Row(0).StateText(), GBK("下载完成"));
  EXPECT_EQ(Row(1).StateText(), GBK("已停止"));

  // Sent again by the user, a finished file is the service's to fetch; the next restart takes it.
  table_->Restart(Row(0).id, false);
  TakeCalls();
  table_->RestartAll();
  EXPECT_EQ(TakeCalls().size(), 6u);
}

// The total rate sums the rates of the rows not complete, as numbers; every zero rate the list
// and the totals strip show reads the same, and so does the upload total's.
TEST_F(DownloadTaskTableTest, TheTotalRateAndOneTextForAZeroRate) {
  EXPECT_EQ(table_->RateStripText(), GBK("下载总速率: ") + "0B/S");
  EXPECT_EQ(table_->CountStripText(), GBK("下载任务数: ") + "0");
  Add(Path("a.bin"));
  Add(Path("b.bin"));
  Add(Path("c.bin"));
  // 1.5 KiB twice make 3 KiB; summed from texts ("1.500K") they would be 3,048 bytes.
  Send("GetDownloadState",
       States(
           {{Path("a.bin"), 1, 10, 100, 1536}, {Path("b.bin"), 1, 10, 100, 1536}, {Path("c.bin"), 1, 100, 100, 9999}}));
  EXPECT_EQ(table_->TotalRate(), 3072u);
  EXPECT_EQ(table_->GetTotalRate(), "3K");
  EXPECT_EQ(table_->RateStripText(), GBK("下载总速率: ") + "3K/S");

  const std::string zero = RateText(0);
  EXPECT_EQ(zero, "0B/S");
  table_->Stop(Row(0).id);
  EXPECT_EQ(Row(0).CellText(kDlColRate), zero);
  Send("TaskOver", TaskOver(Path("b.bin"), false, GBK("网络出错")));
  EXPECT_EQ(Row(1).CellText(kDlColRate), zero);
  table_->Restart(Row(0).id, false);
  EXPECT_EQ(Row(0).CellText(kDlColRate), zero);
  // The upload total of the download view keeps its own text for an idle share.
  EXPECT_EQ(UploadRateText({}), GBK("上传总速率: ") + "0K/S");
  EXPECT_EQ(FormatFileSize(1100) + "/S", RateText(1100)) << "rates are sizes of the one size text";
}

}  // namespace
