// The unfinished-task file "Doc\unFinishedTask.vrx" over the task table on the program's road to
// the fake bridge: what a close writes and stops, the exact bytes of the sources, escaping, a
// failed write that leaves the old file, the offer at log-in, and the resumed tasks that come back
// one by one as their own MD5 searches end (a scripted search client on the real worker pool).

#include <sys/resource.h>

#include <csignal>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"
#include "tests/ui_files/download_harness.h"
#include "ui/core/size_time_text.h"
#include "ui/files/core/unfinished_tasks.h"

namespace {

using namespace filestest;

class ScriptedAsker : public DownloadListAsker {
 public:
  bool okAnswer = true;
  std::vector<std::string> asked;
  std::vector<std::string> told;
  std::function<void()> whileAsking;  // what comes in while the question is on the screen
  bool AskOkCancel(const std::string& caption, const std::string& text) override {
    asked.push_back(caption + " / " + text);
    if (whileAsking) whileAsking();
    return okAnswer;
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    asked.push_back(caption + " / " + text);
    return true;
  }
  void Tell(const std::string& caption, const std::string& text) override { told.push_back(caption + " / " + text); }
};

// The search servers: each MD5's answer is held until the test releases it.
class GatedSearch {
 public:
  void Answer(const std::string& md5, FoundSources found) {
    std::lock_guard<std::mutex> guard(lock_);
    answers_[md5] = std::move(found);
  }
  void Release(const std::string& md5) {
    std::lock_guard<std::mutex> guard(lock_);
    released_[md5] += 1;
    changed_.notify_all();
  }
  FoundSources Search(const std::string& md5) {
    std::unique_lock<std::mutex> guard(lock_);
    ++waiting_;
    asked_.push_back(md5);
    changed_.wait(guard, [&] { return released_[md5] > 0; });
    --released_[md5];
    --waiting_;
    return answers_[md5];
  }
  int Waiting() {
    std::lock_guard<std::mutex> guard(lock_);
    return waiting_;
  }
  std::vector<std::string> Asked() {
    std::lock_guard<std::mutex> guard(lock_);
    return asked_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::map<std::string, FoundSources> answers_;
  std::map<std::string, int> released_;
  std::vector<std::string> asked_;
  int waiting_ = 0;
};

class UnfinishedTasksTest : public DownloadHarness {
 protected:
  void SetUp() override {
    DownloadHarness::SetUp();
    file_ = UnfinishedTaskFilePath(app_.programDir);
    searches_ = std::make_unique<Md5SourceSearches>(
        [this](const std::string& md5, const std::string&) { return search_.Search(md5); },
        [this](std::function<void()> job) {
          std::lock_guard<std::mutex> guard(postLock_);
          posted_.push_back(std::move(job));
        });
    tasks_ = std::make_unique<UnfinishedTasks>(UnfinishedTaskLinks{
        *table_, asker_, *searches_, file_, [this](const std::string& path, const std::string& text) {
          return failWrites_ ? false : UnfinishedTasks::WriteFile(path, text);
        }});
  }
  void TearDown() override {
    tasks_.reset();
    searches_.reset();
    DownloadHarness::TearDown();
  }

  // Runs what the workers handed to the user-interface thread, once some is there.
  void PumpOne() {
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      std::lock_guard<std::mutex> guard(postLock_);
      return !posted_.empty();
    }));
    std::function<void()> job;
    {
      std::lock_guard<std::mutex> guard(postLock_);
      job = std::move(posted_.front());
      posted_.pop_front();
    }
    job();
  }

  // A row at that percent (the service's state), with two sources.
  void AddAt(const std::string& name, uint32_t percent, std::list<std::string> sources = {"a", "b"}) {
    DownloadListTask task = Task(Path(name), std::move(sources));
    task.seedName.clear();
    table_->AddTask(task, false);
    Send("GetDownloadState", States({{.path = Path(name), .downloaded = kTotal / 100 * percent, .total = kTotal}}));
  }
  static constexpr uint32_t kTotal = 3072000;

  std::string FileBytes() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void WriteFileBytes(const std::string& bytes) {
    std::filesystem::create_directories(home_ / "Doc");
    std::ofstream(file_, std::ios::binary) << bytes;
  }
  std::vector<std::string> Stops() {
    std::vector<std::string> stops;
    for (const std::string& call : TakeCalls())
      if (call.rfind("StopDownload", 0) == 0) stops.push_back(call);
    return stops;
  }

  std::string file_;
  ScriptedAsker asker_;
  GatedSearch search_;
  std::mutex postLock_;
  std::deque<std::function<void()>> posted_;
  bool failWrites_ = false;
  std::unique_ptr<Md5SourceSearches> searches_;
  std::unique_ptr<UnfinishedTasks> tasks_;
};

TEST_F(UnfinishedTasksTest, ACloseWritesEveryUnfinishedRowAndStopsEveryRow) {
  AddAt("half.bin", 45);
  AddAt("done.bin", 100);
  AddAt("third.bin", 30, {"c"});
  ASSERT_EQ(table_->Row(0).CellText(kDlColProgress), "45%");
  ASSERT_EQ(table_->Row(1).CellText(kDlColProgress), "100%");
  TakeCalls();

  EXPECT_TRUE(tasks_->Save());
  EXPECT_EQ(asker_.asked, std::vector<std::string>{GBK("VornTibo温馨提示") + " / " +
                                                   GBK("您还有未下载完成的文件，是否真的要关闭Vorn？")});
  EXPECT_EQ(Stops().size(), 3u);
  // The first task exactly as written on disk: CR LF line ends, the sources each followed by "|"
  // and a line end, the empty seed name as an empty element. The row at 100 % is not written.
  const std::string first = "<TASK><FILENAME>half.bin</FILENAME>\r\n<PERCENT>45%</PERCENT>\r\n<SIZE>" +
                            FormatFileSize(kTotal) + "</SIZE>\r\n<LOCALPATH>" + Path("half.bin") +
                            "</LOCALPATH>\r\n<URLS>a|\r\nb|\r\n</URLS>\r\n<RETRYTIME>5</RETRYTIME>\r\n"
                            "<MD5>0123456789abcdef0123456789abcdef</MD5>\r\n<ISDIR>0</ISDIR>\r\n<SEEDNAME/>\r\n"
                            "</TASK>\r\n\r\n";
  const std::string bytes = FileBytes();
  EXPECT_EQ(bytes.substr(0, first.size()), first);
  EXPECT_EQ(bytes.find("done.bin"), std::string::npos);
  EXPECT_NE(bytes.find("third.bin"), std::string::npos);

  const std::vector<DownloadListTask> read = ParseUnfinishedTasks(ReadFileToString(file_));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].localPath, Path("half.bin"));
  EXPECT_EQ(read[0].sources, (std::list<std::string>{"a", "b"}));
  EXPECT_EQ(read[0].md5, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(read[0].size, ParseFileSize(FormatFileSize(kTotal)));
  EXPECT_TRUE(read[0].seedName.empty());
  EXPECT_EQ(read[1].sources, std::list<std::string>{"c"});
}

// The question waits for the user while the service's states go on coming: a download that ends
// meanwhile is not written as unfinished (it would be offered again at the next start).
TEST_F(UnfinishedTasksTest, ADownloadThatEndsWhileTheQuestionIsOpenIsNotWritten) {
  AddAt("half.bin", 45);
  AddAt("third.bin", 30, {"c"});
  TakeCalls();
  asker_.whileAsking = [this] {
    Send("GetDownloadState", States({{.path = Path("half.bin"), .downloaded = kTotal, .total = kTotal}}));
  };
  EXPECT_TRUE(tasks_->Save());
  EXPECT_EQ(asker_.asked.size(), 1u);
  EXPECT_EQ(Stops().size(), 2u);
  const std::vector<DownloadListTask> read = ParseUnfinishedTasks(ReadFileToString(file_));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].localPath, Path("third.bin"));
}

TEST_F(UnfinishedTasksTest, ValuesHoldingBarsOrElementTextReadBackAsTheyWere) {
  const std::list<std::string> sources = {"http://h/a|b?x=<URLS>&y=&amp;", "ftp://h/</TASK>|"};
  AddAt("odd|<name>&.bin", 10, sources);
  ASSERT_TRUE(tasks_->Save());
  const std::vector<DownloadListTask> read = ParseUnfinishedTasks(ReadFileToString(file_));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].localPath, Path("odd|<name>&.bin"));
  EXPECT_EQ(read[0].sources, sources);
  for (const std::string& value : {std::string("&lt;&#124;|&"), std::string("plain"), std::string()})
    EXPECT_EQ(UnescapeTaskValue(EscapeTaskValue(value)), value);
}

TEST_F(UnfinishedTasksTest, CancellingTheCloseOrHavingNothingUnfinished) {
  WriteFileBytes("<TASK><LOCALPATH>/old</LOCALPATH>\r\n</TASK>\r\n\r\n");
  AddAt("half.bin", 45);
  TakeCalls();
  asker_.okAnswer = false;
  EXPECT_FALSE(tasks_->Save());
  EXPECT_TRUE(Stops().empty());
  EXPECT_EQ(FileBytes(), "<TASK><LOCALPATH>/old</LOCALPATH>\r\n</TASK>\r\n\r\n");

  // Nothing unfinished: no question, the file is emptied.
  asker_.asked.clear();
  Send("GetDownloadState", States({{.path = Path("half.bin"), .downloaded = kTotal, .total = kTotal}}));
  EXPECT_TRUE(tasks_->Save());
  EXPECT_TRUE(asker_.asked.empty());
  EXPECT_EQ(FileBytes(), "");
}

TEST_F(UnfinishedTasksTest, ACloseThatCannotBeCalledOffSavesWithoutAsking) {
  AddAt("half.bin", 45);
  TakeCalls();
  asker_.okAnswer = false;
  EXPECT_TRUE(tasks_->Save(false));
  EXPECT_TRUE(asker_.asked.empty());
  EXPECT_EQ(Stops().size(), 1u);
  EXPECT_EQ(ParseUnfinishedTasks(ReadFileToString(file_)).size(), 1u);
}

TEST_F(UnfinishedTasksTest, AFailedWriteKeepsTheOldFileAndLetsTheUserStay) {
  WriteFileBytes("<TASK><LOCALPATH>/old</LOCALPATH>\r\n</TASK>\r\n\r\n");
  AddAt("half.bin", 45);
  TakeCalls();

  // A real failed write: the file system refuses more than a few bytes for this process.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = before;
  tight.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  // The close question is answered OK, the write-failure question Cancel.
  class TwoAnswers : public DownloadListAsker {
   public:
    std::vector<std::string> asked;
    bool AskOkCancel(const std::string& caption, const std::string& text) override {
      asked.push_back(caption + " / " + text);
      return asked.size() == 1;
    }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
    void Tell(const std::string&, const std::string&) override {}
  } twoAnswers;
  UnfinishedTasks tasks(UnfinishedTaskLinks{*table_, twoAnswers, *searches_, file_, &UnfinishedTasks::WriteFile});
  const bool closed = tasks.Save();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(closed);
  ASSERT_EQ(twoAnswers.asked.size(), 2u);
  EXPECT_NE(twoAnswers.asked[1].find(file_), std::string::npos);
  EXPECT_EQ(FileBytes(), "<TASK><LOCALPATH>/old</LOCALPATH>\r\n</TASK>\r\n\r\n");
  EXPECT_TRUE(Stops().empty());
  EXPECT_EQ(table_->Row(0).StateText().find(DlTextStopped()), std::string::npos);

  // Closing anyway stops the tasks; the old file still stands.
  failWrites_ = true;
  tasks_ = std::make_unique<UnfinishedTasks>(UnfinishedTaskLinks{
      *table_, asker_, *searches_, file_, [this](const std::string&, const std::string&) { return !failWrites_; }});
  EXPECT_TRUE(tasks_->Save());
  EXPECT_EQ(Stops().size(), 1u);
  EXPECT_EQ(FileBytes(), "<TASK><LOCALPATH>/old</LOCALPATH>\r\n</TASK>\r\n\r\n");
}

std::string SavedTask(const std::string& path, const std::string& md5, const std::string& urls) {
  return "<TASK>" + E("FILENAME", "x") + E("PERCENT", "45%") + E("SIZE", "2M") + E("LOCALPATH", path) +
         E("URLS", urls) + E("RETRYTIME", "5") + E("MD5", md5) + E("ISDIR", "0") + "<SEEDNAME/>\n</TASK>\n\n";
}

TEST_F(UnfinishedTasksTest, ResumedTasksComeBackOneByOneAsTheirOwnSearchesEnd) {
  const std::string one(32, '1'), two(32, '2');
  // Two tasks of one MD5 and a web task without one.
  WriteFileBytes(SavedTask(Path("a.bin"), one, "vorn://10002/a.bin|\n") +
                 SavedTask(Path("b.bin"), one, "vorn://10003/b.bin|\n") +
                 SavedTask(Path("c.bin"), two, "vorn://10004/c.bin|\n") +
                 SavedTask(Path("web.bin"), kNoMd5, "http://host/web.bin|\n"));
  FoundSources found;
  found.found = true;
  found.status = 0;
  found.size = 5 * 1024 * 1024;
  found.sources = {"vorn://10009/a.bin", "vorn://10002/a.bin"};
  search_.Answer(one, found);
  search_.Answer(two, FoundSources{});

  tasks_->Restore();
  EXPECT_EQ(asker_.asked, std::vector<std::string>{GBK("温馨提示") + " / " +
                                                   GBK("您上次关闭Vorn时有仍未下载完的任务，您要继续下载它们吗？")});
  // The web task is back at once; the three others wait for their own searches.
  ASSERT_EQ(table_->RowCount(), 1);
  EXPECT_EQ(table_->Row(0).localPath, Path("web.bin"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return search_.Waiting() == 3; }));
  EXPECT_EQ(tasks_->Waiting(), 3u);

  // c's search ends first: its row comes first, with its saved source only.
  search_.Release(two);
  PumpOne();
  ASSERT_EQ(table_->RowCount(), 2);
  EXPECT_EQ(table_->Row(1).localPath, Path("c.bin"));
  EXPECT_EQ(table_->Row(1).sources, std::list<std::string>{"vorn://10004/c.bin"});

  // Both tasks of the one MD5 come back, each with its saved source and the new ones joined.
  search_.Release(one);
  search_.Release(one);
  PumpOne();
  PumpOne();
  ASSERT_EQ(table_->RowCount(), 4);
  std::map<std::string, std::list<std::string>> sources;
  for (int row = 2; row < 4; ++row) sources[table_->Row(row).localPath] = table_->Row(row).sources;
  EXPECT_EQ(sources[Path("a.bin")], (std::list<std::string>{"vorn://10002/a.bin", "vorn://10009/a.bin"}));
  EXPECT_EQ(sources[Path("b.bin")],
            (std::list<std::string>{"vorn://10003/b.bin", "vorn://10009/a.bin", "vorn://10002/a.bin"}));
  EXPECT_EQ(table_->Row(2).size, 5u * 1024 * 1024);
  EXPECT_EQ(tasks_->Waiting(), 0u);
  EXPECT_EQ(search_.Asked().size(), 3u);
  // Accepting leaves the file until the next close writes it.
  EXPECT_NE(FileBytes().find("web.bin"), std::string::npos);
}

TEST_F(UnfinishedTasksTest, ManyResumedTasksShareABoundedPoolOfWorkers) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += SavedTask(Path("f" + std::to_string(i)), std::string(32, 'a'), "x|\n");
  WriteFileBytes(text);
  tasks_->Restore();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return search_.Waiting() == 4; }));
  EXPECT_EQ(searches_->Workers(), Md5SourceSearches::kMaxWorkers);
  EXPECT_EQ(searches_->Outstanding(), 10u);
  for (int i = 0; i < 10; ++i) search_.Release(std::string(32, 'a'));
  for (int i = 0; i < 10; ++i) PumpOne();
  EXPECT_EQ(table_->RowCount(), 10);
}

TEST_F(UnfinishedTasksTest, DecliningTheOfferKeepsTheFileAndAMissingFileAsksNothing) {
  tasks_->Restore();
  EXPECT_TRUE(asker_.asked.empty());

  const std::string saved = SavedTask(Path("a.bin"), std::string(32, '1'), "a|\n");
  WriteFileBytes(saved);
  asker_.okAnswer = false;
  tasks_->Restore();
  EXPECT_EQ(asker_.asked.size(), 1u);
  EXPECT_EQ(table_->RowCount(), 0);
  EXPECT_EQ(FileBytes(), saved);
  EXPECT_TRUE(search_.Asked().empty());
}

TEST_F(UnfinishedTasksTest, AnMd5SearchStartsTheFileWithTheSourcesFound) {
  const std::string md5(32, '7');
  FoundSources found;
  found.found = true;
  found.status = 0;
  found.size = 1024;
  found.sources = {"vorn://10002/x.bin"};
  search_.Answer(md5, found);
  search_.Release(md5);
  tasks_->StartMd5Search(md5, Path("x.bin"));
  PumpOne();
  ASSERT_EQ(table_->RowCount(), 1);
  EXPECT_EQ(table_->Row(0).sources, std::list<std::string>{"vorn://10002/x.bin"});
  EXPECT_EQ(TakeCalls(),
            std::vector<std::string>{"DownloadFile([vorn://10002/x.bin]," + Path("x.bin") + ",," + md5 + ",0)"});

  // Nothing found and nothing known: told, no row.
  const std::string other(32, '8');
  search_.Release(other);
  tasks_->StartMd5Search(other, Path("y.bin"));
  PumpOne();
  EXPECT_EQ(table_->RowCount(), 1);
  EXPECT_EQ(asker_.told, std::vector<std::string>{GBK("提示") + " / " + GBK("抱歉，搜索不到更多下载地址(指纹方式)")});
}

}  // namespace
