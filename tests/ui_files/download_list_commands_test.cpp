// The download list's commands over the task table on the program's road to the fake bridge: the
// menu's grayed entries per selection, deleting selected rows with the partial-file question,
// the restarts, the double click (comment pages on the configured web root, files opened, never
// a downloaded program run), the sources tooltip and the task properties. The commands take the
// selected rows by their ids: they act on those rows wherever the rows are when they run.

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/ui_files/download_harness.h"
#include "ui/core/download_properties_request.h"
#include "ui/core/size_time_text.h"
#include "ui/files/core/download_list_commands.h"

namespace {

using namespace filestest;

// Answers the questions as scripted and keeps what was asked and told.
class ScriptedAsker : public DownloadListAsker {
 public:
  bool okAnswer = true;
  bool yesAnswer = true;
  std::vector<std::string> asked;  // caption + " / " + text
  std::vector<std::string> told;
  bool AskOkCancel(const std::string& caption, const std::string& text) override {
    asked.push_back(caption + " / " + text);
    return okAnswer;
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    asked.push_back(caption + " / " + text);
    return yesAnswer;
  }
  void Tell(const std::string& caption, const std::string& text) override { told.push_back(caption + " / " + text); }
};

class DownloadListCommandsTest : public DownloadHarness {
 protected:
  void SetUp() override {
    DownloadHarness::SetUp();
    commands_ = std::make_unique<DownloadListCommands>(
        DownloadListCommandLinks{*table_, asker_, [](const std::string& path) { return FileExists(path); },
                                 [](const std::string& path) { return platform::RemoveFile(path); },
                                 [](const std::string& path) { return IsProgramFile(path); },
                                 [this](const std::string& path) {
                                   opened_.push_back("local " + path);
                                   return true;
                                 },
                                 [this](const std::string& address) {
                                   opened_.push_back("web " + address);
                                   return true;
                                 },
                                 [this] { return webRoot_; }, [] { return kOwnUid; }});
  }

  // Rows named a.bin, b.bin, ... in that order.
  void AddRows(int count) {
    for (int i = 0; i < count; ++i)
      table_->AddTask(Task(Path(std::string(1, static_cast<char>('a' + i)) + ".bin")), false);
    TakeCalls();
  }
  std::string Names() const {
    std::string names;
    for (int row = 0; row < table_->RowCount(); ++row) names += table_->Row(row).CellText(kDlColName) + " ";
    return names;
  }
  // The ids of the rows at the indexes now, and of one row.
  std::vector<DownloadRowId> Ids(const std::vector<int>& rows) const { return table_->IdsAt(rows); }
  DownloadRowId Id(int row) const { return table_->Row(row).id; }
  void Complete(int row) { Send("TaskOver", TaskOver(table_->Row(row).localPath, true)); }
  void Fail(int row) {
    table_->SetRetries(Id(row), 0);
    Send("TaskOver", TaskOver(table_->Row(row).localPath, false, GBK("已失败")));
  }
  void WritePartial(const std::string& path) { std::ofstream(path + ".blk") << "x"; }

  std::set<int> Grayed(const std::vector<int>& selected) {
    std::set<int> grayed;
    const PopupMenuModel menu = DownloadListMenu(*table_, Ids(selected));
    for (const MenuItem& item : menu.Items())
      if (item.kind == MenuItem::Kind::Command && item.disabled) grayed.insert(item.id);
    return grayed;
  }

  ScriptedAsker asker_;
  std::vector<std::string> opened_;
  std::string webRoot_ = "http://portal.example/";
  std::unique_ptr<DownloadListCommands> commands_;
};

TEST_F(DownloadListCommandsTest, TheMenuGraysWhatDoesNotFitTheSelection) {
  AddRows(5);
  table_->Stop(Id(1));
  Complete(2);
  Fail(3);
  ASSERT_TRUE(table_->Row(3).IsFailed());
  struct Case {
    std::vector<int> selected;
    std::set<int> grayed;
  } cases[] = {
      {{0}, {kDlCmdRestartSelected}},  // running
      {{1}, {kDlCmdStopSelected}},     // stopped
      {{2}, {kDlCmdStopSelected}},     // complete
      {{3}, {kDlCmdStopSelected}},     // failed
      {{},
       {kDlCmdStopSelected, kDlCmdRestartSelected, kDlCmdDeleteSelected, kDlCmdTaskProperties, kDlCmdOpenSaveFolder}},
      {{0, 1}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Grayed(c.selected), c.grayed) << c.selected.size();

  // The entries in their order, with the separators after the deletes of the selected, the
  // failed and all tasks.
  std::vector<int> ids;
  const PopupMenuModel menu = DownloadListMenu(*table_, Ids({0}));
  for (const MenuItem& item : menu.Items()) ids.push_back(item.kind == MenuItem::Kind::Separator ? 0 : item.id);
  EXPECT_EQ(ids,
            (std::vector<int>{kDlCmdStopSelected, kDlCmdRestartSelected, kDlCmdDeleteSelected, 0, kDlCmdStopAll,
                              kDlCmdRestartStopped, kDlCmdRestartFailed, 0, kDlCmdDeleteCompleted, kDlCmdDeleteFailed,
                              kDlCmdDeleteAll, 0, kDlCmdOpenSaveFolder, kDlCmdTaskProperties}));
}

TEST_F(DownloadListCommandsTest, DeletingSelectedRowsTwoThreeAndFiveRemovesExactlyThose) {
  AddRows(7);
  commands_->Run(kDlCmdDeleteSelected, Ids({2, 3, 5}));
  EXPECT_EQ(asker_.asked, std::vector<std::string>{GBK("温馨提示") + " / " + GBK("您确实要删除这些任务? \n")});
  EXPECT_EQ(Names(), "a.bin b.bin e.bin g.bin ");
  // Each deleted task was stopped in the service.
  const std::vector<std::string> calls = TakeCalls();
  EXPECT_EQ(calls.size(), 3u);
  for (const char* name : {"c.bin", "d.bin", "f.bin"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StopDownload(0," + Path(name) + ",0)"), calls.end()) << name;

  // Cancel deletes nothing; the Delete key with no row asks the same and deletes nothing.
  asker_.asked.clear();
  asker_.okAnswer = false;
  commands_->Run(kDlCmdDeleteSelected, Ids({0, 1}));
  asker_.okAnswer = true;
  commands_->Run(kDlCmdDeleteSelected, {});
  EXPECT_EQ(asker_.asked.size(), 2u);
  EXPECT_EQ(asker_.asked[1], GBK("温馨提示") + " / " + GBK("您确实要删除这些任务? \n"));
  EXPECT_EQ(table_->RowCount(), 4);
}

TEST_F(DownloadListCommandsTest, PartialFilesAreDeletedOnlyWhenTheUserSaysSo) {
  AddRows(4);
  // One complete task: nothing is asked about the task, only about its partial files.
  Complete(0);
  WritePartial(Path("a.bin"));
  std::ofstream(Path("a.bin") + ".map") << "x";
  commands_->DeleteSelected(Ids({0}));
  ASSERT_EQ(asker_.asked.size(), 1u);
  EXPECT_EQ(asker_.asked[0], GBK("提示") + " / " + GBK("您的硬盘上有未下载完全的文件，您要将它删除吗?"));
  EXPECT_FALSE(FileExists(Path("a.bin") + ".blk"));
  EXPECT_FALSE(FileExists(Path("a.bin") + ".map"));

  // One running task asks first about the task; Cancel keeps it.
  asker_.asked.clear();
  asker_.okAnswer = false;
  commands_->DeleteSelected(Ids({0}));
  EXPECT_EQ(asker_.asked,
            std::vector<std::string>{GBK("温馨提示") + " / " + GBK("您确实要删除任务 ") + "b.bin" + GBK(" 吗?")});
  EXPECT_EQ(table_->RowCount(), 3);

  // Several tasks: the partial-file question once; No keeps every partial file of the command.
  asker_.asked.clear();
  asker_.okAnswer = true;
  asker_.yesAnswer = false;
  for (const char* name : {"b.bin", "c.bin", "d.bin"}) WritePartial(Path(name));
  commands_->DeleteSelected(Ids({0, 1, 2}));
  EXPECT_EQ(asker_.asked.size(), 2u);
  EXPECT_EQ(table_->RowCount(), 0);
  for (const char* name : {"b.bin", "c.bin", "d.bin"}) EXPECT_TRUE(FileExists(Path(name) + ".blk")) << name;
}

TEST_F(DownloadListCommandsTest, DeleteAllAsksOnceForThePartialFilesAndYesRemovesThemAll) {
  AddRows(3);
  for (const char* name : {"a.bin", "c.bin"}) WritePartial(Path(name));
  commands_->DeleteAll();
  EXPECT_EQ(asker_.asked, (std::vector<std::string>{
                              GBK("温馨提示") + " / " + GBK("您确实要删除所有任务? \n"),
                              GBK("提示") + " / " + GBK("您的硬盘上有未下载完全的文件，您要将它们都删除吗？")}));
  EXPECT_EQ(table_->RowCount(), 0);
  EXPECT_FALSE(FileExists(Path("a.bin") + ".blk"));
  EXPECT_FALSE(FileExists(Path("c.bin") + ".blk"));
}

TEST_F(DownloadListCommandsTest, DeletingCompletedOrFailedRowsAsksNothingAndKeepsTheOthers) {
  AddRows(5);
  Complete(1);
  Complete(2);
  Fail(4);
  commands_->DeleteCompleted();
  EXPECT_EQ(Names(), "a.bin d.bin e.bin ");
  commands_->DeleteFailed();
  EXPECT_EQ(Names(), "a.bin d.bin ");
  EXPECT_TRUE(asker_.asked.empty());
}

TEST_F(DownloadListCommandsTest, RestartsSetFiveRetriesAndRestartOnlyWhatTheyName) {
  AddRows(4);
  Complete(0);
  table_->Stop(Id(1));
  Fail(2);
  TakeCalls();
  // A complete row gets 5 retries and is not started again.
  table_->SetRetries(Id(0), 1);
  commands_->RestartSelected(Ids({0}));
  EXPECT_EQ(table_->Row(0).CellText(kDlColRetries), "5");
  EXPECT_TRUE(TakeCalls().empty());
  commands_->RestartStopped();
  EXPECT_EQ(TakeCalls().size(), 1u);
  EXPECT_EQ(table_->Row(1).StateText(), DlTextRenewed());
  commands_->RestartFailed();
  EXPECT_EQ(TakeCalls().size(), 1u);
  EXPECT_EQ(table_->Row(2).CellText(kDlColRetries), "5");
  commands_->StopAll();
  EXPECT_EQ(TakeCalls().size(), 3u);
}

// Stopping all, or a selection, leaves a complete row complete: its file is whole.
TEST_F(DownloadListCommandsTest, StopsLeaveCompleteRowsComplete) {
  AddRows(3);
  Complete(0);
  Send("GetDownloadState", States({{table_->Row(1).localPath, 1, 100, 100, 700, 3}}));
  ASSERT_EQ(table_->Row(1).StateText(), DlTextComplete()) << "at 100 %, its end not yet reported";
  TakeCalls();
  commands_->StopAll();
  EXPECT_EQ(TakeCalls(), std::vector<std::string>{"StopDownload(0," + table_->Row(2).localPath + ",0)"});
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(table_->Row(row).StateText(), DlTextComplete()) << row;
    EXPECT_NE(table_->Row(row).image, kDlImageFailed) << row;
  }
  EXPECT_EQ(table_->Row(0).image, kDlImageComplete);
  EXPECT_EQ(table_->Row(2).StateText(), DlTextStopped());
  commands_->Run(kDlCmdStopSelected, Ids({0, 1}));
  EXPECT_TRUE(TakeCalls().empty());
  EXPECT_EQ(table_->Row(0).StateText(), DlTextComplete());
  EXPECT_EQ(table_->Row(1).StateText(), DlTextComplete());
}

TEST_F(DownloadListCommandsTest, ADoubleClickOpensCommentPagesOnTheWebRootWithEncodedParameters) {
  DownloadListTask web = Task(Path("a b&c.bin"), {"http://host/x", "vorn://10002/a b&c.bin"});
  web.md5 = kNoMd5;
  table_->AddTask(web, false);
  table_->AddTask(Task(Path("song.mp3")), false);
  commands_->DoubleClick(Id(0), kDlColComment);
  commands_->DoubleClick(Id(1), kDlColComment);
  EXPECT_EQ(opened_, (std::vector<std::string>{
                         "web http://portal.example/homepage.jsp?vornid=10002&sbj=10001&obj=a+b%26c%2Ebin",
                         "web http://portal.example/filenote.jsp?obj=song%2Emp3&md5=0123456789abcdef0123456789abcdef"
                         "&uid=10001"}));
  // A web root that is no web address opens nothing.
  opened_.clear();
  webRoot_ = "javascript:alert(1)//";
  commands_->DoubleClick(Id(1), kDlColComment);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(DownloadListCommandsTest, ADoubleClickOpensAFileButOnlyTheFolderOfAProgram) {
  for (const char* name : {"movie.avi", "setup.exe", "run", "missing.txt"}) table_->AddTask(Task(Path(name)), false);
  std::ofstream(Path("movie.avi")) << "x";
  std::ofstream(Path("setup.exe")) << "x";
  std::ofstream(Path("run")) << "#!/bin/sh\n";
  std::filesystem::permissions(Path("run"), std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
  for (int row = 0; row < 4; ++row) commands_->DoubleClick(Id(row), kDlColName);
  EXPECT_EQ(opened_, (std::vector<std::string>{"local " + Path("movie.avi"), "local " + downloads_.string(),
                                               "local " + downloads_.string()}));
  EXPECT_EQ(asker_.told, std::vector<std::string>{GBK("提示") + " / " + GBK("无法打开该文件，可能还没有下载完成")});

  // The save folder of the first selected row; nothing without one.
  opened_.clear();
  commands_->OpenSaveFolder({});
  commands_->OpenSaveFolder(Ids({3, 0}));
  EXPECT_EQ(opened_, std::vector<std::string>{"local " + downloads_.string()});
}

TEST_F(DownloadListCommandsTest, TheTooltipListsTheSourcesOneALine) {
  table_->AddTask(Task(Path("a.bin"), {"vorn://10002/a.bin", "http://host/a.bin"}), false);
  EXPECT_EQ(SourcesToolTip(table_->Row(0)), "vorn://10002/a.bin\nhttp://host/a.bin");
}

// The selection is kept by id: rows deleted above it, rows added and the states of an update
// that come before the command runs do not move it onto other rows, and a selected row gone
// meanwhile is passed over.
TEST_F(DownloadListCommandsTest, CommandsActOnTheSelectedRowsWhereverTheyAreWhenTheyRun) {
  AddRows(6);
  const std::vector<DownloadRowId> selected = Ids({2, 4, 5});  // c.bin, e.bin, f.bin
  table_->Delete(Id(0));
  table_->Delete(Id(0));
  table_->AddTask(Task(Path("g.bin")), false);
  Send("GetDownloadState", States({{Path("c.bin"), 1, 40}, {Path("d.bin"), 1, 50}, {Path("e.bin"), 1, 60}}));
  table_->Delete(table_->FindId(Path("f.bin")));
  ASSERT_EQ(Names(), "c.bin d.bin e.bin g.bin ");
  TakeCalls();
  commands_->Run(kDlCmdStopSelected, selected);
  EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"StopDownload(0," + Path("c.bin") + ",0)",
                                                   "StopDownload(0," + Path("e.bin") + ",0)"}));
  for (int row = 0; row < table_->RowCount(); ++row)
    EXPECT_EQ(table_->Row(row).IsStopped(), row == 0 || row == 2) << table_->Row(row).localPath;

  commands_->Run(kDlCmdDeleteSelected, selected);
  EXPECT_EQ(Names(), "d.bin g.bin ");
}

// The task properties carry the row's size as its number: the size column's text ("9.917M") would
// come back as another number, which a confirmed dialog would hand on.
TEST_F(DownloadListCommandsTest, TheTaskPropertiesCarryTheRowsExactSizeAndKnownSources) {
  table_->AddTask(Task(Path("film.avi"), {"vorn://10002/film.avi", "http://host/film.avi"}, 10400000), false);
  table_->AddTask(Task(Path("film.avi"), {"vorn://10003/film.avi"}), false);  // numbered "film(1).avi"
  const DownloadTaskRow& row = table_->Row(0);
  const DownloadPropertiesRequest request = TaskPropertiesRequest(*table_, row);
  EXPECT_EQ(request.origin, DownloadOrigin::kDownloadList);
  EXPECT_EQ(request.fileName, "film.avi");
  EXPECT_EQ(request.sizeText, row.CellText(kDlColSize));
  EXPECT_EQ(request.sizeText, "9.917M");
  EXPECT_NE(ParseFileSize(request.sizeText), 10400000u);
  EXPECT_EQ(request.exactSize, 10400000);
  EXPECT_EQ(request.mirrorCount, 2);
  EXPECT_EQ(request.sources, (std::list<std::string>{"vorn://10002/film.avi", "http://host/film.avi"}));
  EXPECT_EQ(request.md5, "0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(request.quiet);
}

}  // namespace
