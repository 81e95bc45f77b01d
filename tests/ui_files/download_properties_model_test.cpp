// The download-properties dialog's decisions: which sources it lists, how the MD5 servers'
// answers join the sources and the mirror count, the warnings, the checks of OK and the request it
// hands on, the recent folders, the comment page and the file box's filter; and the make-seed
// checks.

#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/files/core/download_properties_model.h"
#include "ui/files/core/make_seed_rules.h"

namespace {

const std::string kMd5 = "0123456789abcdef0123456789abcdef";

DownloadPropertiesEnv Env(std::string remembered = {}) {
  DownloadPropertiesEnv env;
  env.rememberedPath = std::move(remembered);
  env.blockIdMax = 1000;
  env.blockedHost = [](const std::string& url) { return url.find("blocked.example") != std::string::npos; };
  return env;
}

DownloadPropertiesRequest Request(std::list<std::string> sources, std::string md5 = kMd5) {
  DownloadPropertiesRequest request;
  request.fileName = "song.mp3";
  request.saveFolder = "/home/u/Download";
  request.sizeText = "3M";
  request.mirrorCount = static_cast<int>(sources.size());
  request.sources = std::move(sources);
  request.md5 = std::move(md5);
  return request;
}

FoundSources Found(std::list<std::string> sources, int32_t status = 0) {
  FoundSources found;
  found.found = status == 0;
  found.status = status;
  found.size = 5 * 1024 * 1024;
  found.time = "2009-03-26";
  found.sources = std::move(sources);
  return found;
}

TEST(DownloadPropertiesModelTest, HiddenSourcesAreDownloadedFromButNotListed) {
  // A peer below "BlockIDMax" and a web source on a blocked host are hidden.
  DownloadPropertiesModel several(
      Request({"vorn://999/a.mp3", "vorn://10002/a.mp3", "http://blocked.example/a.mp3", "ftp://h/a.mp3"}), Env());
  EXPECT_EQ(several.Lines(), (std::vector<std::string>{"vorn://10002/a.mp3", "ftp://h/a.mp3"}));
  EXPECT_EQ(several.MakeRequest().sources.size(), 4u);
  // With only a hidden source the list says so.
  DownloadPropertiesModel alone(Request({"vorn://999/a.mp3"}), Env());
  EXPECT_EQ(alone.Lines(), std::vector<std::string>{DownloadPropertiesModel::HiddenSourceLine()});
  EXPECT_EQ(alone.MakeRequest().sources, std::list<std::string>{"vorn://999/a.mp3"});
}

TEST(DownloadPropertiesModelTest, AnswersOfTheMd5ServersJoinTheSourcesOnce) {
  DownloadPropertiesModel model(Request({"vorn://10002/song.mp3"}), Env());
  ASSERT_TRUE(model.BeginMd5Search());
  EXPECT_EQ(model.status, GBK("正在搜索更多镜像中..."));
  EXPECT_FALSE(model.BeginMd5Search());  // one pass at a time

  // Two new sources; one that a listed line begins with (without case) is not new.
  EXPECT_TRUE(model.TakeAnswer(Found({"VORN://10002/song.mp3", "vorn://10003/song.mp3", "http://h/song.mp3"})).empty());
  EXPECT_EQ(model.Lines().size(), 3u);
  EXPECT_EQ(model.mirrorCount, 3);
  EXPECT_EQ(model.status, GBK("再次搜到") + "2" + GBK("条新结果"));
  EXPECT_FALSE(model.searching);

  // A second server brings a hidden source once: counted once, downloaded from, not listed.
  model.TakeAnswer(Found({"vorn://5/song.mp3", "http://h/song.mp3"}));
  model.TakeAnswer(Found({"vorn://5/song.mp3"}));
  EXPECT_EQ(model.mirrorCount, 4);
  EXPECT_EQ(model.Lines().size(), 3u);
  EXPECT_EQ(model.MakeRequest().sources.size(), 4u);
  EXPECT_EQ(model.status, GBK("再次搜到") + "3" + GBK("条新结果"));
  // The size given stays; a server with nothing changes nothing.
  model.TakeAnswer(Found({}, -1));
  EXPECT_EQ(model.sizeText, "3M");
  EXPECT_EQ(model.mirrorCount, 4);
}

// A peer is one mirror however his id is written: bob's link "vorn://010002/..." and the MD5
// server's "vorn://10002/..." are one line and one source, as are repeats in the request.
TEST(DownloadPropertiesModelTest, OneUserIsOneSourceWhateverHisIdsWrittenForm) {
  DownloadPropertiesModel model(Request({"vorn://010002/song.mp3", "vorn://10002/song.mp3", "http://h/song.mp3"}),
                                Env());
  EXPECT_EQ(model.Lines(), (std::vector<std::string>{"vorn://010002/song.mp3", "http://h/song.mp3"}));
  ASSERT_TRUE(model.BeginMd5Search());
  model.TakeAnswer(Found({"vorn://10002/song.mp3", "vorn://00010002/music/song.mp3", "vorn://10003/song.mp3"}));
  EXPECT_EQ(model.Lines(),
            (std::vector<std::string>{"vorn://010002/song.mp3", "http://h/song.mp3", "vorn://10003/song.mp3"}));
  EXPECT_EQ(model.MakeRequest().sources,
            (std::list<std::string>{"vorn://010002/song.mp3", "http://h/song.mp3", "vorn://10003/song.mp3"}));
  EXPECT_EQ(model.status, GBK("再次搜到") + "1" + GBK("条新结果"));
}

TEST(DownloadPropertiesModelTest, AnEmptySizeTakesTheAnswersSizeAndDate) {
  DownloadPropertiesRequest request = Request({}, kMd5);
  request.sizeText.clear();
  DownloadPropertiesModel model(request, Env());
  model.TakeAnswer(Found({"vorn://10002/song.mp3"}));
  EXPECT_EQ(model.sizeText, "5M");
  EXPECT_EQ(model.dateText, "2009-03-26");
  EXPECT_EQ(model.CheckOk(false), DownloadPropertiesModel::Ok::kDownload);
}

TEST(DownloadPropertiesModelTest, SensitiveOrMarkedFilesAreNotDownloaded) {
  DownloadPropertiesModel bad(Request({"vorn://10002/song.mp3"}), Env());
  const std::vector<PropertiesBox> boxes = bad.TakeAnswer(Found({}, -2));
  EXPECT_EQ(
      boxes,
      (std::vector<PropertiesBox>{{GBK("OrvikVorn警告"), GBK("对不起，该文件可能为敏感文件，OrvikVorn不推荐下载!")}}));
  EXPECT_EQ(bad.status, GBK(" 敏感文件，不推荐下载"));
  EXPECT_EQ(bad.CheckOk(false), DownloadPropertiesModel::Ok::kNotRecommended);

  DownloadPropertiesModel marked(Request({"vorn://10002/song.mp3"}), Env());
  EXPECT_EQ(marked.TakeAnswer(Found({"http://h/x" + GBK("OrvikVorn不推荐下载")})).size(), 2u);
  EXPECT_TRUE(marked.sources.empty());
  EXPECT_EQ(marked.CheckOk(false), DownloadPropertiesModel::Ok::kNotRecommended);

  // A name with the mark and no answer: OK closes without downloading.
  DownloadPropertiesRequest request = Request({"vorn://10002/a"});
  request.fileName = "a" + GBK("OrvikVorn不推荐下载") + ".mp3";
  EXPECT_EQ(DownloadPropertiesModel(request, Env()).CheckOk(false), DownloadPropertiesModel::Ok::kNotRecommended);
}

TEST(DownloadPropertiesModelTest, OkChecksInOrderAndHandsOnTheRequest) {
  using Ok = DownloadPropertiesModel::Ok;
  DownloadPropertiesModel model(Request({"vorn://10002/song.mp3"}), Env());
  EXPECT_EQ(model.CheckOk(true), Ok::kPunished);
  model.folder.clear();
  EXPECT_EQ(model.CheckOk(false), Ok::kNoFolder);
  EXPECT_EQ(model.OkBox(Ok::kNoFolder).text, GBK("请您选择保存路径 *_*"));
  model.folder = "/home/u/Download/";
  model.fileName = "../escape.mp3";
  EXPECT_EQ(model.CheckOk(false), Ok::kBadName);
  model.fileName = "song.mp3";
  model.retries = -3;
  model.quiet = true;
  ASSERT_EQ(model.CheckOk(false), Ok::kDownload);
  const DownloadRequest request = model.MakeRequest();
  EXPECT_EQ(request.localPath, "/home/u/Download/song.mp3");
  EXPECT_EQ(request.retries, 0);
  EXPECT_EQ(request.size, 3u * 1024 * 1024);
  EXPECT_EQ(request.md5, kMd5);
  EXPECT_TRUE(request.quiet);
  EXPECT_FALSE(request.preview);
  model.mirrorCount = 0;
  EXPECT_EQ(model.CheckOk(false), Ok::kNoMirrors);
  EXPECT_EQ(model.OkBox(Ok::kNoMirrors).text, GBK("抱歉，可用种子数为零，下载失败。"));

  // The remembered folder replaces the proposed one.
  EXPECT_EQ(DownloadPropertiesModel(Request({}), Env("/data/keep")).folder, "/data/keep");
}

TEST(DownloadPropertiesModelTest, AFileOfAPeersFolderPageAsksThePeerForTheMd5First) {
  UserId peer;
  std::string path;
  DownloadPropertiesRequest fromFolder = Request({"vorn://10002/music/a.mp3"}, "");
  fromFolder.origin = DownloadOrigin::kPeerFolder;
  DownloadPropertiesModel model(fromFolder, Env());
  EXPECT_FALSE(model.SearchesAtOnce());
  EXPECT_TRUE(model.AsksPeerForMd5(peer, path));
  EXPECT_EQ(peer, UserId{10002});
  EXPECT_EQ(path, "/music/a.mp3");
  // Chosen anywhere else, the same file has the servers asked at once and its peer not.
  for (const DownloadOrigin elsewhere :
       {DownloadOrigin::kSearchResult, DownloadOrigin::kDownloadList, DownloadOrigin::kLink}) {
    DownloadPropertiesRequest request = fromFolder;
    request.origin = elsewhere;
    const DownloadPropertiesModel other(request, Env());
    EXPECT_TRUE(other.SearchesAtOnce());
    EXPECT_FALSE(other.AsksPeerForMd5(peer, path));
  }
  EXPECT_FALSE(model.BeginMd5Search());                                     // no MD5 yet
  EXPECT_FALSE(model.TakeFileMd5Reply("<FileMd5>" + kMd5 + "</FileMd5>"));  // no UID: ignored
  EXPECT_TRUE(model.TakeFileMd5Reply("<UID>10002</UID><FileMd5>" + kMd5 + "</FileMd5>"));
  EXPECT_TRUE(model.BeginMd5Search());

  // An FTP address with 32 zeros: no search, no question, no comment page.
  DownloadPropertiesRequest ftp = Request({"ftp://h/a.mp3"}, kNoMd5);
  ftp.sizeText = GBK("FTP类型");
  ftp.origin = DownloadOrigin::kPeerFolder;
  DownloadPropertiesModel web(ftp, Env());
  EXPECT_FALSE(web.AsksPeerForMd5(peer, path));
  EXPECT_FALSE(web.BeginMd5Search());
  EXPECT_EQ(web.CommentPageAddress("http://portal.example/", UserId{10001}), "");
}

TEST(DownloadPropertiesModelTest, FoldersCommentPageAndFilter) {
  std::deque<std::string> recent;
  for (int i = 0; i < 11; ++i) DownloadPropertiesModel::AddRecentFolder(recent, "/f" + std::to_string(i), 10);
  EXPECT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent.front(), "/f1");
  EXPECT_EQ(recent.back(), "/f10");

  DownloadPropertiesRequest request = Request({});
  request.searchWord = "a&b";
  DownloadPropertiesModel model(request, Env());
  EXPECT_EQ(model.CommentPageAddress("http://portal.example/", UserId{10001}),
            "http://portal.example/filenote.jsp?obj=song%2Emp3&md5=" + kMd5 + "&uid=10001&searchWord=a%26b");
  EXPECT_EQ(model.CommentPageAddress("file:///etc/", UserId{10001}), "");

  EXPECT_EQ(DownloadPropertiesModel::FileFilter("movie.part.rmvb"), "rmvb Files(*.rmvb)|*.rmvb||");
  EXPECT_EQ(DownloadPropertiesModel::FileFilter("README"), "ALL Files(*.*)|*.*||");
}

TEST(MakeSeedRulesTest, MirrorsFirstThenFortyBytesOfDescription) {
  const std::string chinese19 = GBK("一二三四五六七八九十一二三四五六七八九");
  ASSERT_EQ(chinese19.size(), 38u);
  struct Case {
    size_t mirrors;
    std::string description;
    SeedCheck expected;
  } cases[] = {
      {4, std::string(40, 'x'), SeedCheck::kOk},
      {4, chinese19 + "ab", SeedCheck::kOk},
      {4, std::string(20, 'x'), SeedCheck::kTooShort},
      {4, std::string(39, 'x'), SeedCheck::kTooShort},
      {3, std::string(40, 'x'), SeedCheck::kTooFewMirrors},
      {3, "", SeedCheck::kTooFewMirrors},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckSeed(c.mirrors, c.description), c.expected) << c.description;
  EXPECT_EQ(SeedCheckText(SeedCheck::kTooShort), GBK("请输入20字以上的对该文件的描述"));
}

}  // namespace
