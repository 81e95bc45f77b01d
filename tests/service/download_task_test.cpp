// The pieces of a download task that need no thread: the sorting of its URLs, the counting of its
// sources, the texts it sends and the seed URL of a finished file in the share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/gbk_text.h"
#include "service/transfer/download_task.h"

namespace {

TEST(DownloadTask, SortsUrlsBySchemeInTheirOrderAndDropsOthers) {
  const SortedUrls sorted =
      SortUrls({"vorn://2/a", "http://h/x", "ftp://f/y", "VORN://3/b", "mailto:x", "", "vorn://4/c", "http://h/z"});
  EXPECT_EQ(sorted.peers, (std::vector<std::string>{"vorn://2/a", "vorn://4/c"}));
  EXPECT_EQ(sorted.http, (std::vector<std::string>{"http://h/x", "http://h/z"}));
  EXPECT_EQ(sorted.ftp, (std::vector<std::string>{"ftp://f/y"}));
}

TEST(DownloadTask, CountsEachSourceOnceAndFailsWhenEverySourceFailed) {
  DownloadTask task(1, "/d/f.bin", "md5", "seed");
  EXPECT_EQ(task.record.state, TaskState::kNew);
  EXPECT_EQ(task.record.bestQueuePosition, kNoQueuePosition);
  EXPECT_FALSE(task.AllFailed()) << "a task still adding its sources fails nothing yet";
  task.setUp = true;
  EXPECT_TRUE(task.AllFailed()) << "a task without sources has nothing to wait for";

  task.SetSource("vorn:1", SourceStatus::kQueueing);
  task.SetSource("vorn:2", SourceStatus::kQueueing);
  EXPECT_EQ(task.record.sourcesQueueing, 2u);
  EXPECT_FALSE(task.AllFailed());

  task.record.changed = false;
  EXPECT_TRUE(task.SetSource("vorn:1", SourceStatus::kFailed));
  EXPECT_TRUE(task.record.changed);
  // A source failing again (its queue error and then its close) counts once.
  EXPECT_FALSE(task.SetSource("vorn:1", SourceStatus::kFailed));
  EXPECT_FALSE(task.SetSource("vorn:1", SourceStatus::kQueueing)) << "a failed source stays failed";
  EXPECT_EQ(task.record.failedSources, 1u);
  EXPECT_EQ(task.record.sourcesQueueing, 1u);
  EXPECT_FALSE(task.AllFailed());

  task.SetSource("vorn:2", SourceStatus::kFailed);
  EXPECT_TRUE(task.AllFailed());
}

// A task ends for a lasting reason (a missing file, a server that ignores runs of bytes, a file
// that changed on its server) only when every source failed for one: a source that may answer
// later gives the task its passing reason, so the desktop program starts the task again.
TEST(DownloadTask, EndsForALastingReasonOnlyWhenEverySourceGaveOne) {
  const std::string& missing = GBK("没有这个文件");
  const std::string& ranges = GBK("服务器不支持续传");
  struct Failure {
    const char* key;
    const char* reason;  // UTF-8; "" for none given
  };
  struct Case {
    const char* name;
    std::vector<Failure> failures;
    const char* ends;
  };
  const Case cases[] = {
      {"one missing file", {{"http:a:80", "没有这个文件"}}, "没有这个文件"},
      {"one server ignoring ranges", {{"http:a:80", "服务器不支持续传"}}, "服务器不支持续传"},
      {"two lasting", {{"http:a:80", "服务器不支持续传"}, {"ftp:b:21", "没有这个文件"}}, "没有这个文件"},
      {"one file changed on its server", {{"http:a:80", "文件已改变"}}, "文件已改变"},
      {"a server timed out after", {{"http:a:80", "文件已改变"}, {"http:b:80", "下载超时"}}, "下载超时"},
      {"a queue error before", {{"vorn:2", "排队出错"}, {"http:a:80", "没有这个文件"}}, "排队出错"},
      {"a passing one after", {{"http:a:80", "没有这个文件"}, {"ftp:b:21", "网络出错"}}, "网络出错"},
      {"a peer that gave none", {{"vorn:2", ""}, {"http:a:80", "没有这个文件"}}, "无法连接！"},
      {"the same source twice",
       {{"vorn:2", "网络出错"}, {"http:a:80", "没有这个文件"}, {"http:a:80", "没有这个文件"}},
       "网络出错"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadTask task(1, "/d/f.bin", "md5", "seed");
    for (const Failure& f : c.failures) task.SetSource(f.key, SourceStatus::kQueueing);
    task.setUp = true;
    for (const Failure& f : c.failures) task.FailSource(f.key, InternGbkLiteral(f.reason));
    ASSERT_TRUE(task.AllFailed());
    EXPECT_EQ(task.EndReason(GBK("无法连接！")), InternGbkLiteral(c.ends));
  }
  EXPECT_TRUE(IsLastingFailure(missing));
  EXPECT_TRUE(IsLastingFailure(ranges));
  EXPECT_TRUE(IsLastingFailure(GBK("文件已改变")));
  for (const char* passing : {"网络出错", "无法连接！", "排队出错", "", "文件校验错误", "下载超时"})
    EXPECT_FALSE(IsLastingFailure(InternGbkLiteral(passing))) << passing;
  DownloadTask none(1, "/d/f.bin", "md5", "seed");
  EXPECT_EQ(none.EndReason(GBK("无法连接！")), GBK("无法连接！"));
}

TEST(DownloadTask, CutsLongTextsOfTheRecordButKeepsTheKey) {
  const std::string longPath = "/d/" + std::string(300, 'a');
  // A double-byte character across the cut is left out whole.
  const std::string longName = std::string(258, 'n') + GBK("种子");
  DownloadTask task(1, longPath, "m", longName);
  EXPECT_EQ(task.localPath, longPath);
  EXPECT_EQ(task.record.localPath, longPath.substr(0, 259));
  EXPECT_EQ(task.record.seedName, std::string(258, 'n'));
}

TEST(DownloadTask, Texts) {
  EXPECT_EQ(ReqQueueText(7), "<Fun>ReqQueue</Fun><Lev>7</Lev>\n<Lock/>");
  EXPECT_EQ(TaskOverText("/d/f", TaskState::kFailed, GBK("无法连接！")),
            "<Cmd>TASKOVER</Cmd>\n<LOCALPATH>/d/f</LOCALPATH>\n<STATE>0</STATE>\n<REASON>" + GBK("无法连接！") +
                "</REASON>\n");
  EXPECT_NE(TaskOverText("/d/f", TaskState::kComplete, "x").find("<STATE>1</STATE>"), std::string::npos);
}

struct SeedUrlCase {
  const char* pubRoot;
  const char* localPath;
  const char* url;
};

TEST(DownloadTask, SeedUrlOfAFileInTheShare) {
  const SeedUrlCase cases[] = {
      {"D:\\Share\\", "D:\\Share\\a\\b.mp3", "vorn://001234/a/b.mp3"},
      {"/srv/share/", "/srv/share/a/b.mp3", "vorn://001234/a/b.mp3"},
      // The root is a folder with or without its separator...
      {"/srv/share", "/srv/share/a/b.mp3", "vorn://001234/a/b.mp3"},
      // ...so a sibling whose name only begins like it is not in the share.
      {"/srv/share", "/srv/shared/b.mp3", ""},
      {"", "/srv/share/a/b.mp3", ""},
      {"/srv/share/", "/srv/other/b.mp3", ""},
      {"/srv/share/", "/srv/share/", ""},
      {"/srv/Share/", "/srv/share/b.mp3", ""},  // compared case-sensitively
  };
  for (const SeedUrlCase& c : cases) {
    EXPECT_EQ(SeedUrlFor(c.pubRoot, c.localPath, 1234), c.url) << c.pubRoot << " " << c.localPath;
  }
  // A double-byte name whose trail byte is a backslash keeps it.
  const std::string name = GBK("乗");  // 81 5C
  ASSERT_EQ(name, "\x81\x5c");
  EXPECT_EQ(SeedUrlFor("D:\\s\\", "D:\\s\\" + name + ".mp3", 7), "vorn://000007/" + name + ".mp3");
}

}  // namespace
