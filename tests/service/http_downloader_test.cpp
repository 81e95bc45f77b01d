#include "service/transfer/http_downloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "common/gbk_text.h"
#include "service/transfer/block_map_file.h"
#include "service/transfer/download_task.h"
#include "tests/service/url_source_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_http_server.h"
#include "tests/support/scripted_tcp_server.h"
#include "tests/support/thread_state.h"
#include "tests/support/wait_until.h"

namespace {

using testsupport::OtherVersion;
using testsupport::ReadBytes;
using testsupport::ScriptedHttpServer;

constexpr uint64_t kRuns = 1500001;  // 26 blocks, three runs, a 1-byte last block

// What the source left of target: the blocks written hold those bytes of version in ".map", and
// every other byte of ".map" is zero: nothing else was written, and the target itself was never
// made. Of the blocks of the file as the writer knew it, exactly those marked are marked in ".blk".
void ExpectWrittenOnly(const std::string& target, const std::string& version, const std::set<uint32_t>& written,
                       const std::set<uint32_t>& marked, uint32_t knownBlocks) {
  EXPECT_FALSE(std::filesystem::exists(target)) << target << " was made";
  EXPECT_EQ(testsupport::MarkedBlocks(target + BlockMapFile::kBitmapSuffix, knownBlocks), marked);
  const std::string data = ReadBytes(target + BlockMapFile::kDataSuffix);
  size_t wrong = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    const uint32_t block = static_cast<uint32_t>(i / kBlockSize);
    const char expected = written.count(block) != 0 && i < version.size() ? version[i] : '\0';
    if (data[i] != expected && wrong++ == 0) {
      ADD_FAILURE() << "byte " << i << " of " << target << " is not what was served";
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// The same where the blocks written are marked, of a writer that knew the file's size.
void ExpectWrittenOnly(const std::string& target, const std::string& version, const std::set<uint32_t>& written) {
  ExpectWrittenOnly(target, version, written, written, BlockCount(version.size()));
}

class HttpDownloaderTest : public UrlSourceTest {
 protected:
  // The floor of the source's rate is measured on the clock: its windows pass only when a test
  // steps it.
  HttpDownloaderTest() { clock_.SetScale(0); }

  // One source for the server at port, asked for url into localPath and started.
  std::unique_ptr<CHTTPDOwnloader> Fetch(uint16_t port, const std::string& url, const std::string& localPath,
                                         int timeoutMs = 5000) {
    auto source = std::make_unique<CHTTPDOwnloader>(task_, "127.0.0.1", port, clock_, timeoutMs);
    EXPECT_EQ(source->AddRequest(Request(url, localPath)), UrlSource::kIdle);
    source->Start();
    return source;
  }
};

class NginxSizes : public HttpDownloaderTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(NginxSizes, FileArrivesByteForByte) {
  testsupport::NginxServer nginx;
  START_OR_SKIP(nginx, Served(""), Work(), "");
  const uint64_t size = GetParam();
  const std::string bytes = Serve("f.bin", size);
  auto source = Fetch(nginx.Port(), nginx.Url("/f.bin"), Target("f.bin"));
  ASSERT_TRUE(WaitDone(Target("f.bin")));
  EXPECT_EQ(ReadBytes(Target("f.bin")), bytes);
  EXPECT_EQ(task_.Done(), std::vector<std::string>{Target("f.bin")});
  EXPECT_TRUE(task_.Failures().empty());
  EXPECT_EQ(task_.Releases(Target("f.bin")), task_.Opens(Target("f.bin")));
  const std::string log = nginx.AccessLog();
  EXPECT_NE(log.find("HEAD /f.bin \"-\" 200"), std::string::npos) << log;
  if (size == 120000) {
    EXPECT_NE(log.find("GET /f.bin \"bytes=0-119999\" 206"), std::string::npos) << log;
  }
  if (size == kRuns) {
    EXPECT_NE(log.find("\"bytes=0-599999\" 206"), std::string::npos) << log;
    EXPECT_NE(log.find("\"bytes=1200000-1500000\" 206"), std::string::npos) << log;
  }
  // Every ranged GET carried nginx's ETag in If-Range (its quotes logged as \x22), and nginx
  // still answered with the range.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("GET ", 0) == 0) {
      EXPECT_NE(line.find(" 206 \"\\x22"), std::string::npos) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NginxSizes, ::testing::Values(120000, 60001, 1, 0, kRuns));

// A 200 to a ranged GET is the whole file, which this server answers to every run.
TEST_F(HttpDownloaderTest, A200AnswerToARangeEndsThatSourceAndTheTaskGoesOnWithAnother) {
  testsupport::NginxServer nginx;
  START_OR_SKIP(nginx, Served(""), Work(), "");
  const std::string bytes = Serve("f.bin", kRuns);
  ScriptedHttpServer ignoring({bytes, 200, true, true});
  std::string console;
  testsupport::StartLogCapture();
  auto refused = Fetch(ignoring.Port(), ignoring.Url("/f.bin"), Target("f.bin"));
  const bool failed = task_.WaitFailures(1);
  console = testsupport::TakeLogCapture();
  ASSERT_TRUE(failed);
  auto other = Fetch(nginx.Port(), nginx.Url("/f.bin"), Target("f.bin"));
  ASSERT_TRUE(WaitComplete(Target("f.bin")));
  EXPECT_EQ(ReadBytes(Target("f.bin")), bytes);

  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].localPath, Target("f.bin"));
  // Asked again, this server answers the same: a reason that lasts.
  EXPECT_EQ(task_.Failures()[0].reason, GBK("服务器不支持续传"));
  EXPECT_TRUE(IsLastingFailure(task_.Failures()[0].reason));
  EXPECT_EQ(task_.Failures()[0].url, ignoring.Url("/f.bin"));
  EXPECT_NE(console.find(GBK("申请失败 ")), std::string::npos);
  EXPECT_EQ(ignoring.Ranges().size(), 1u) << "one ranged GET, then the source gave the file up";
  EXPECT_TRUE(testsupport::WaitUntil([&] { return refused->State() == UrlSource::kIdle; }));
}

TEST_F(HttpDownloaderTest, ABlockCutShortByADroppedConnectionIsFetchedAgain) {
  const std::string bytes = Serve("f.bin", kRuns);
  ScriptedHttpServer::Script script{bytes};
  script.dropAfter = 3 * 60000 + 30000;  // the first GET ends in the middle of block 3
  ScriptedHttpServer server(script);
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  ASSERT_TRUE(WaitComplete(Target("f.bin")));
  EXPECT_EQ(ReadBytes(Target("f.bin")), bytes);
  EXPECT_TRUE(task_.Failures().empty());
  const auto ranges = server.Ranges();
  ASSERT_GE(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].first, 0u);
  bool refetched = false;
  for (size_t i = 1; i < ranges.size(); ++i) refetched |= ranges[i].first == 3 * 60000u;
  EXPECT_TRUE(refetched) << "no later run began with block 3";
}

TEST_F(HttpDownloaderTest, AnswersWrittenInSmallPiecesAreReadWhole) {
  const std::string bytes = Serve("f.bin", 120000);
  ScriptedHttpServer::Script script{bytes};
  script.piece = 7;
  ScriptedHttpServer server(script);
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  ASSERT_TRUE(WaitComplete(Target("f.bin")));
  EXPECT_EQ(ReadBytes(Target("f.bin")), bytes);
}

TEST_F(HttpDownloaderTest, AReadThatTimesOutResumesTheBlockWhereItStopped) {
  const std::string bytes = Serve("f.bin", kRuns);
  ScriptedHttpServer::Script script{bytes};
  script.stallAfter = 90000;  // half of block 1
  ScriptedHttpServer server(script);
  testsupport::LogSilencer quiet;
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"), 300);
  ASSERT_TRUE(WaitComplete(Target("f.bin")));
  EXPECT_EQ(ReadBytes(Target("f.bin")), bytes);
  const auto ranges = server.Ranges();
  ASSERT_GE(ranges.size(), 2u);
  // The retry asks for the rest of block 1 only.
  EXPECT_GE(ranges[1].first, 60000u);
  EXPECT_LE(ranges[1].first, 90000u);
  EXPECT_EQ(ranges[1].second, 119999u);
  EXPECT_TRUE(task_.Failures().empty());
}

// Every GET stalls after 1,000 bytes: each stall is one read time-out (real time), and more than
// 50 of them start the file over with a new HEAD. The time-out also bounds the wait for each
// answer's head, and a GET whose head comes later ends the source (as it should); a loaded machine
// now and then answers one of the 52 heads that late (beside a full test run: 3 tries in 47 with
// 200 ms, 1 in 21 with 500 ms; at load 35-40 every one of five tries with 200 ms), so such a try
// is made again with a new file.
TEST_F(HttpDownloaderTest, AfterTooManyReadTimeOutsTheFileStartsOverHoldingTheWriterOnce) {
  constexpr int kTries = 5;
  size_t lateHeads = 0;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    const std::string target = Target("f" + std::to_string(attempt) + ".bin");
    ScriptedHttpServer::Script script{testsupport::PatternFile(kRuns)};
    script.stallAfter = 1000;
    script.stalls = -1;  // every GET stalls
    ScriptedHttpServer server(script);
    testsupport::StartLogCapture();
    auto source = Fetch(server.Port(), server.Url("/f.bin"), target, 500);
    auto heads = [&] {
      int count = 0;
      for (const std::string& request : server.Requests()) count += request.rfind("HEAD ", 0) == 0;
      return count;
    };
    // The 51 stalls take about 26 s; on a busy machine this is one of the longest waits of the
    // suite, so it gets three times the usual bound.
    const bool ended = testsupport::WaitUntil([&] { return heads() >= 2 || task_.Failures().size() > lateHeads; },
                                              3 * testsupport::kWaitBoundMs);
    source->StopTask(target);
    const bool stopped = testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; });
    const std::string console = testsupport::TakeLogCapture();
    ASSERT_TRUE(stopped);
    const std::vector<testsupport::FakeDownloadTask::Failure> failures = task_.Failures();
    if (ended && heads() < 2 && failures.size() == lateHeads + 1 && failures.back().reason == GBK("网络出错") &&
        console.find("of /f.bin failed: Timeout") != std::string::npos) {
      ++lateHeads;
      continue;
    }
    ASSERT_TRUE(ended && heads() >= 2) << server.Requests().size() << " requests, " << failures.size() - lateHeads
                                       << " failures"
                                       << (failures.size() > lateHeads ? ", the last: " + failures.back().reason
                                                                       : std::string())
                                       << "\n"
                                       << console.substr(console.size() > 3000 ? console.size() - 3000 : 0);
    EXPECT_GT(server.Ranges().size(), static_cast<size_t>(CHTTPDOwnloader::kMaxReadTimeouts));
    EXPECT_EQ(task_.MaxUsers(target), 1u) << "the writer was taken again without being given back";
    EXPECT_EQ(task_.Releases(target), task_.Opens(target));
    EXPECT_EQ(task_.Failures().size(), lateHeads) << "no failure but the late heads";
    return;
  }
  FAIL() << "every try ended with a late head";
}

struct HeadCase {
  const char* name;
  int status;
  bool length;
  const char* reason;
  int requests;  // HEADs before the file is given up
};

void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }

class HttpHeadFailures : public HttpDownloaderTest, public ::testing::WithParamInterface<HeadCase> {};

// A HEAD answered with a status but 200 is the server's word: asked again at once it answers the
// same, so the file is given up after that one request. A 200 that tells no size is tried ten
// times.
TEST_P(HttpHeadFailures, AStatusEndsTheTriesAtOnceAndTheTaskHearsWhyOnce) {
  ScriptedHttpServer::Script script{testsupport::PatternFile(1000)};
  script.headStatus = GetParam().status;
  script.headLength = GetParam().length;
  ScriptedHttpServer server(script);
  testsupport::StartLogCapture();
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  const bool failed = task_.WaitFailures(1);
  const std::string console = testsupport::TakeLogCapture();
  ASSERT_TRUE(failed);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
  EXPECT_EQ(server.Requests().size(), static_cast<size_t>(GetParam().requests));
  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].reason, InternGbkLiteral(GetParam().reason));
  EXPECT_EQ(IsLastingFailure(task_.Failures()[0].reason), GetParam().status == 404 || GetParam().status == 410);
  EXPECT_EQ(task_.Opens(Target("f.bin")), 0);
  EXPECT_NE(console.find("HTTP RequestFile() failed!!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, HttpHeadFailures,
                         ::testing::Values(HeadCase{"NotFound", 404, true, "没有这个文件", 1},
                                           HeadCase{"Gone", 410, true, "没有这个文件", 1},
                                           HeadCase{"BadRequest", 400, true, "网络出错", 1},
                                           HeadCase{"Forbidden", 403, true, "网络出错", 1},
                                           HeadCase{"Unavailable", 503, true, "网络出错", 1},
                                           HeadCase{"NoLength", 200, false, "网络出错", CHTTPDOwnloader::kSizeTries}),
                         [](const auto& info) { return std::string(info.param.name); });

// A ranged GET answered with another status than 206 ends the file with a reason as lasting as
// the answer: a missing file lasts, a server in trouble does not.
TEST_F(HttpDownloaderTest, ARangedGetAnsweredWithAnotherStatusGivesTheFileUpWithItsReason) {
  struct Case {
    int status;
    const char* reason;
  };
  for (const Case& c : {Case{404, "没有这个文件"}, Case{410, "没有这个文件"}, Case{503, "网络出错"}}) {
    SCOPED_TRACE(c.status);
    const std::string target = Target(std::to_string(c.status) + ".bin");
    ScriptedHttpServer::Script script{testsupport::PatternFile(kRuns)};
    script.getStatus = c.status;
    ScriptedHttpServer server(script);
    testsupport::LogSilencer quiet;
    const size_t before = task_.Failures().size();
    auto source = Fetch(server.Port(), server.Url("/f.bin"), target);
    ASSERT_TRUE(task_.WaitFailures(before + 1));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
    EXPECT_EQ(task_.Failures().back().reason, InternGbkLiteral(c.reason));
    EXPECT_EQ(server.Ranges().size(), 1u);
    EXPECT_EQ(task_.Releases(target), task_.Opens(target));
  }
}

TEST_F(HttpDownloaderTest, AServerNobodyAnswersOnFailsTheTaskOnce) {
  const uint16_t port = testsupport::FreePort(SOCK_STREAM);
  auto source = Fetch(port, "http://127.0.0.1:" + std::to_string(port) + "/f.bin", Target("f.bin"));
  ASSERT_TRUE(task_.WaitFailures(1));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].reason, GBK("无法连接！"));
}

TEST_F(HttpDownloaderTest, AServerThatAlwaysDropsMidBlockFailsTheTaskOnceInsteadOfForEver) {
  ScriptedHttpServer::Script script{testsupport::PatternFile(kRuns)};
  script.dropAfter = 30000;
  script.drops = -1;
  ScriptedHttpServer server(script);
  testsupport::LogSilencer quiet;
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  ASSERT_TRUE(task_.WaitFailures(1));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
  EXPECT_EQ(server.Ranges().size(), static_cast<size_t>(CHTTPDOwnloader::kMaxIdleRuns));
  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].reason, GBK("网络出错"));
  EXPECT_EQ(task_.Releases(Target("f.bin")), task_.Opens(Target("f.bin")));
}

TEST_F(HttpDownloaderTest, StoppingTheFileInProgressGivesItsWriterBackAndTheNextTaskIsServed) {
  const std::string bytes = Serve("f.bin", kRuns);
  ScriptedHttpServer::Script script{bytes};
  script.stallAfter = 90000;  // the first GET stalls; the source's time-out is far away
  ScriptedHttpServer server(script);
  CHTTPDOwnloader source(task_, "127.0.0.1", server.Port(), clock_, 60000);
  source.AddRequest(Request(server.Url("/a.bin"), Target("a.bin")));
  source.AddRequest(Request(server.Url("/b.bin"), Target("b.bin")));
  source.AddRequest(Request(server.Url("/c.bin"), Target("c.bin")));
  source.Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Ranges().size() == 1; }));
  EXPECT_FALSE(source.StopTask(Target("c.bin")));  // queued: only its request goes
  EXPECT_FALSE(source.StopTask(Target("a.bin")));  // in progress: ends at once
  ASSERT_TRUE(WaitDone(Target("b.bin")));
  EXPECT_EQ(ReadBytes(Target("b.bin")), bytes);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source.State() == UrlSource::kIdle; }));

  EXPECT_EQ(task_.Releases(Target("a.bin")), 1);
  EXPECT_NE(task_.End(Target("a.bin")), BlockWriter::EndState::kComplete);
  EXPECT_TRUE(task_.Failures().empty());
  EXPECT_EQ(task_.Done(), std::vector<std::string>{Target("b.bin")});
  for (const std::string& request : server.Requests()) EXPECT_EQ(request.find("/c.bin"), std::string::npos);
  EXPECT_EQ(source.RequestCount(), 0u);
}

TEST_F(HttpDownloaderTest, APathWithALineBreakIsNeverSent) {
  ScriptedHttpServer server({testsupport::PatternFile(1000)});
  CHTTPDOwnloader source(task_, "127.0.0.1", server.Port(), clock_, 5000);
  source.AddRequest(
      {"/f.bin HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET /f.bin", Target("f.bin"), server.Url("/f.bin"), false});
  source.Start();
  ASSERT_TRUE(task_.WaitFailures(1));
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpDownloaderTest, ASourceServesItsTasksInTurnAndCanBeStartedAgain) {
  testsupport::NginxServer nginx;
  START_OR_SKIP(nginx, Served(""), Work(), "");
  const std::string first = Serve("1.bin", 130000);
  const std::string second = Serve("2.bin", 70000);
  CHTTPDOwnloader source(task_, "127.0.0.1", nginx.Port(), clock_, 5000);
  EXPECT_EQ(source.Start(), UrlSource::kIdle);  // nothing to serve: no thread
  EXPECT_EQ(source.AddRequest(Request(nginx.Url("/1.bin"), Target("1.bin"))), UrlSource::kIdle);
  source.AddRequest(Request(nginx.Url("/1.bin"), Target("1.bin")));  // the same task once only
  EXPECT_EQ(source.RequestCount(), 1u);
  source.Start();
  ASSERT_TRUE(WaitComplete(Target("1.bin")));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source.State() == UrlSource::kIdle; }));
  EXPECT_EQ(source.AddRequest(Request(nginx.Url("/2.bin"), Target("2.bin"))), UrlSource::kIdle);
  source.Start();
  ASSERT_TRUE(WaitComplete(Target("2.bin")));
  EXPECT_EQ(ReadBytes(Target("1.bin")), first);
  EXPECT_EQ(ReadBytes(Target("2.bin")), second);
}

// The three numbers of a Content-Range are taken only from a value that names a satisfied byte
// range of a file of known length, with numbers that fit.
TEST(HttpContentRange, OnlyAWellFormedValueIsRead) {
  struct Case {
    const char* value;
    bool valid;
    uint64_t first = 0, last = 0, total = 0;
  };
  const Case cases[] = {
      {"bytes 0-499/1234", true, 0, 499, 1234},
      {"BYTES 5-5/6", true, 5, 5, 6},
      {" bytes  7-9/10 ", true, 7, 9, 10},
      {"bytes 0-18446744073709551614/18446744073709551615", true, 0, 18446744073709551614ull, 18446744073709551615ull},
      {"", false},
      {"bytes", false},
      {"bytes ", false},
      {"bytes0-499/1234", false},
      {"bytes=0-499/1234", false},
      {"items 0-499/1234", false},
      {"bytes */1234", false},
      {"bytes 0-499/*", false},
      {"bytes 0-499", false},
      {"bytes 0-499/", false},
      {"bytes -499/1234", false},
      {"bytes 500-/1234", false},
      {"bytes 500-499/1234", false},
      {"bytes 0-1234/1234", false},
      {"bytes +0-499/1234", false},
      {"bytes -1-499/1234", false},
      {"bytes 0 -499/1234", false},
      {"bytes 0-499/1234x", false},
      {"bytes 0-499/12/34", false},
      {"bytes 0-18446744073709551616/18446744073709551617", false},
      {"bytes 99999999999999999999999-0/1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    uint64_t first = 1, last = 1, total = 1;
    ASSERT_EQ(ParseContentRange(c.value, first, last, total), c.valid);
    if (c.valid) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(last, c.last);
      EXPECT_EQ(total, c.total);
    }
  }
}

// A web server that answers with bytes it was not asked for, or with another version of the
// file than HEAD described: the answer is refused before a byte of it is read, the source gives
// the file up with a reason that lasts, and what it wrote before is the first version's alone and
// no longer marked, so that nothing of a version gone is resumed.
struct HostileCase {
  const char* name;
  void (*script)(ScriptedHttpServer::Script& script);
  const char* reason;
  uint32_t writtenBlocks;             // blocks 0 .. writtenBlocks - 1 of the first version were written
  std::vector<std::string> ifRanges;  // the If-Range of each GET
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HttpHostileAnswers : public HttpDownloaderTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HttpHostileAnswers, TheAnswerIsRefusedAndNoWrongByteIsWritten) {
  const std::string bytes = testsupport::PatternFile(kRuns);
  ScriptedHttpServer::Script script{bytes};
  script.changed = OtherVersion(bytes);
  GetParam().script(script);
  ScriptedHttpServer server(script);
  testsupport::StartLogCapture();
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"));
  const bool failed = task_.WaitFailures(1);
  const std::string console = testsupport::TakeLogCapture();
  ASSERT_TRUE(failed) << console;
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].reason, InternGbkLiteral(GetParam().reason));
  EXPECT_TRUE(IsLastingFailure(task_.Failures()[0].reason));
  EXPECT_TRUE(task_.Done().empty());
  EXPECT_EQ(task_.Releases(Target("f.bin")), task_.Opens(Target("f.bin")));
  EXPECT_EQ(server.IfRanges(), GetParam().ifRanges);
  std::set<uint32_t> written;
  for (uint32_t b = 0; b < GetParam().writtenBlocks; ++b) written.insert(b);
  const uint64_t told = script.headSize != ScriptedHttpServer::kNever ? script.headSize : bytes.size();
  ExpectWrittenOnly(Target("f.bin"), bytes, written, {}, BlockCount(told));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpHostileAnswers,
    ::testing::Values(
        // A lying server: "bytes a-b" answered with "bytes a+1000-b+1000/N" and those bytes.
        HostileCase{"ShiftedRange", [](auto& s) { s.rangeShift = 1000; }, "服务器不支持续传", 0, {""}},
        HostileCase{"NoContentRange", [](auto& s) { s.contentRange = false; }, "服务器不支持续传", 0, {""}},
        // HEAD tells 100,000 bytes; the answers' Content-Range tells the file's true length.
        HostileCase{"HeadTellsTooFew", [](auto& s) { s.headSize = 100000; }, "文件已改变", 0, {""}},
        // The file changes after the first run. A server that keeps to If-Range answers with the
        // whole new file (200); one that does not, with the asked bytes of it (206); either way
        // its validator tells.
        HostileCase{"ChangedETag",
                    [](auto& s) {
                      s.etag = "\"v1\"";
                      s.changedEtag = "\"v2\"";
                      s.changeAtGet = 1;
                    },
                    "文件已改变",
                    10,
                    {"\"v1\"", "\"v1\""}},
        HostileCase{"ChangedETagIfRangeIgnored",
                    [](auto& s) {
                      s.etag = "\"v1\"";
                      s.changedEtag = "\"v2\"";
                      s.changeAtGet = 1;
                      s.ignoreIfRange = true;
                    },
                    "文件已改变",
                    10,
                    {"\"v1\"", "\"v1\""}},
        HostileCase{"ChangedDate",
                    [](auto& s) {
                      s.lastModified = "Mon, 02 Mar 2009 08:00:00 GMT";
                      s.changedLastModified = "Thu, 26 Mar 2009 08:00:00 GMT";
                      s.changeAtGet = 1;
                    },
                    "文件已改变",
                    10,
                    {"Mon, 02 Mar 2009 08:00:00 GMT", "Mon, 02 Mar 2009 08:00:00 GMT"}},
        // A weak ETag is not sent in If-Range (the date is), but still tells a change.
        HostileCase{"ChangedWeakETag",
                    [](auto& s) {
                      s.etag = "W/\"v1\"";
                      s.lastModified = "Mon, 02 Mar 2009 08:00:00 GMT";
                      s.changedEtag = "W/\"v2\"";
                      s.changedLastModified = "Mon, 02 Mar 2009 08:00:00 GMT";
                      s.changeAtGet = 1;
                      s.ignoreIfRange = true;
                    },
                    "文件已改变",
                    10,
                    {"Mon, 02 Mar 2009 08:00:00 GMT", "Mon, 02 Mar 2009 08:00:00 GMT"}},
        // HEAD tells no validator; the first answer's is learned and held to.
        HostileCase{"ChangedETagNotOnHead",
                    [](auto& s) {
                      s.etag = "\"v1\"";
                      s.changedEtag = "\"v2\"";
                      s.changeAtGet = 1;
                      s.headValidators = false;
                      s.ignoreIfRange = true;
                    },
                    "文件已改变",
                    10,
                    {"", "\"v1\""}},
        // Without any validator, a new length still tells.
        HostileCase{"ChangedLength",
                    [](auto& s) {
                      s.changed = OtherVersion(testsupport::PatternFile(kRuns + 60000));
                      s.changeAtGet = 1;
                    },
                    "文件已改变",
                    10,
                    {"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A host that does something once when the source takes the writer: between the HEAD and the
// first ranged GET.
class WriterHookTask : public testsupport::FakeDownloadTask {
 public:
  std::function<void()> onOpen;
  BlockWriter* OpenWriter(const std::string& localPath, uint32_t sizeLow, uint32_t sizeHigh,
                          std::string& failure) override {
    if (onOpen) std::exchange(onOpen, nullptr)();
    return FakeDownloadTask::OpenWriter(localPath, sizeLow, sizeHigh, failure);
  }
};

// nginx keeps to If-Range: the GET of a file replaced after HEAD is answered with the whole new
// file, which the source refuses unread.
TEST_F(HttpDownloaderTest, AFileReplacedOnNginxAfterHeadEndsTheTaskWithNothingWritten) {
  testsupport::NginxServer nginx;
  START_OR_SKIP(nginx, Served(""), Work(), "");
  const std::string bytes = Serve("f.bin", kRuns);
  WriterHookTask host;
  host.onOpen = [&] {
    const std::string next = Served("f.bin.new");
    testsupport::WriteBytes(next, OtherVersion(bytes));
    // Another modification time, so that nginx's ETag (time and length) changes.
    std::filesystem::last_write_time(next, std::filesystem::last_write_time(Served("f.bin")) + std::chrono::hours(1));
    std::filesystem::rename(next, Served("f.bin"));
  };
  CHTTPDOwnloader source(host, "127.0.0.1", nginx.Port(), clock_, 5000);
  source.AddRequest(Request(nginx.Url("/f.bin"), Target("f.bin")));
  source.Start();
  ASSERT_TRUE(host.WaitFailures(1));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source.State() == UrlSource::kIdle; }));
  EXPECT_EQ(host.Failures()[0].reason, GBK("文件已改变"));
  EXPECT_EQ(host.Releases(Target("f.bin")), host.Opens(Target("f.bin")));
  const std::string log = nginx.AccessLog();
  EXPECT_NE(log.find("GET /f.bin \"bytes=0-599999\" 200 \"\\x22"), std::string::npos) << log;
  ExpectWrittenOnly(Target("f.bin"), bytes, {});
}

// A server that trickles (a byte now and then, never a read time-out) holds its file no longer
// than the floor's window of clock time: the file is given up as timed out, a reason that does
// not last, nothing of it is written, and the next task of the server is served.
TEST_F(HttpDownloaderTest, ATricklingServerTimesTheFileOutAndServesTheNextTask) {
  const std::string bytes = testsupport::PatternFile(kRuns);
  ScriptedHttpServer::Script script{bytes};
  script.trickleAfter = 1000;  // the first GET only
  ScriptedHttpServer server(script);
  CHTTPDOwnloader source(task_, "127.0.0.1", server.Port(), clock_, 5000);
  source.AddRequest(Request(server.Url("/a.bin"), Target("a.bin")));
  source.AddRequest(Request(server.Url("/b.bin"), Target("b.bin")));
  source.Start();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Trickled() > 0; }));
  clock_.Step(CHTTPDOwnloader::kFloorWindowMs);
  ASSERT_TRUE(task_.WaitFailures(1));
  ASSERT_TRUE(WaitDone(Target("b.bin")));
  EXPECT_EQ(ReadBytes(Target("b.bin")), bytes);

  ASSERT_EQ(task_.Failures().size(), 1u);
  EXPECT_EQ(task_.Failures()[0].localPath, Target("a.bin"));
  EXPECT_EQ(task_.Failures()[0].reason, GBK("下载超时"));
  EXPECT_FALSE(IsLastingFailure(task_.Failures()[0].reason));
  EXPECT_EQ(task_.Releases(Target("a.bin")), task_.Opens(Target("a.bin")));
  ExpectWrittenOnly(Target("a.bin"), bytes, {});
  EXPECT_EQ(server.Ranges().size(), 1u + 3u) << "one GET of a.bin, three runs of b.bin";
}

// The floor is counted piece by piece as the bytes come, and window by window: a server that sent
// the floor's worth in the first window (a block and a part of the next) and then stalls is cut
// only at the end of the second.
TEST_F(HttpDownloaderTest, AServerThatKeptTheFloorIsCutOnlyAtTheEndOfAWindowBelowIt) {
  const std::string bytes = testsupport::PatternFile(kRuns);
  ScriptedHttpServer::Script script{bytes};
  script.stallAfter = CHTTPDOwnloader::kFloorBytes + 100;
  ScriptedHttpServer server(script);
  // No read time-out while the test looks.
  auto source = Fetch(server.Port(), server.Url("/f.bin"), Target("f.bin"), 600000);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return server.Stalled() == 1; }));
  // The source has read all it was sent and waits for more.
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  clock_.Step(CHTTPDOwnloader::kFloorWindowMs);
  ASSERT_TRUE(testsupport::WaitUntilIdle());
  EXPECT_TRUE(task_.Failures().empty()) << "a window that brought the floor was cut";
  clock_.Step(CHTTPDOwnloader::kFloorWindowMs);
  ASSERT_TRUE(task_.WaitFailures(1));
  EXPECT_EQ(task_.Failures()[0].reason, GBK("下载超时"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
  ExpectWrittenOnly(Target("f.bin"), bytes, {0});
}

// The source's own work is not the server's: a writer that takes two of the floor's windows to
// open (a slow disk) does not time the file out.
TEST_F(HttpDownloaderTest, TheTimeTheWriterTakesDoesNotCountAgainstTheServer) {
  const std::string bytes = testsupport::PatternFile(kRuns);
  ScriptedHttpServer server({bytes});
  WriterHookTask host;
  host.onOpen = [&] { clock_.Step(2 * CHTTPDOwnloader::kFloorWindowMs); };
  CHTTPDOwnloader source(host, "127.0.0.1", server.Port(), clock_, 5000);
  source.AddRequest(Request(server.Url("/f.bin"), Target("f.bin")));
  source.Start();
  ASSERT_TRUE(host.WaitFor([&] { return !host.Done().empty() || !host.Failures().empty(); }));
  EXPECT_TRUE(host.Failures().empty()) << host.Failures()[0].reason;
  EXPECT_EQ(ReadBytes(Target("f.bin")), bytes);
}

// A stand-in web server whose answer head never ends: a byte of a header now and then.
class TricklingHeadServer : public testsupport::ScriptedTcpServer {
 public:
  TricklingHeadServer() { StartServing(); }
  ~TricklingHeadServer() override { StopServing(); }
  bool Trickling() const { return sent_.load() > 0; }

 private:
  void Serve(int fd) override {
    const std::string head = "HTTP/1.1 200 OK\r\nX-Slow: ";
    bool open = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) > 0;
    char discard[256];
    while (open && !Stopping()) {
      if (Ready(fd) && ::recv(fd, discard, sizeof discard, MSG_DONTWAIT) <= 0) break;
      open = ::send(fd, "a", 1, MSG_NOSIGNAL) == 1;
      ++sent_;
    }
    ::close(fd);
  }
  std::atomic<int> sent_{0};
};

// A HEAD answered with such a head is cut at the end of the floor's window too.
TEST_F(HttpDownloaderTest, AHeadThatNeverEndsTimesTheFileOut) {
  TricklingHeadServer slow;
  auto source = Fetch(slow.Port(), "http://127.0.0.1:" + std::to_string(slow.Port()) + "/f.bin", Target("f.bin"));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return slow.Trickling(); }));
  clock_.Step(CHTTPDOwnloader::kFloorWindowMs);
  ASSERT_TRUE(task_.WaitFailures(1));
  ASSERT_TRUE(testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; }));
  EXPECT_EQ(task_.Failures()[0].reason, GBK("下载超时"));
  EXPECT_EQ(task_.Opens(Target("f.bin")), 0);
}

// A file that starts over from HEAD (too many read time-outs) is held to what its first HEAD
// told: a file that changed meanwhile ends the task at that HEAD, instead of resuming with blocks
// of the new version behind those of the old one, and the block of the old one written before is
// no longer marked. Every read time-out is real time (500 ms), and
// a GET whose head comes later than that ends the source: such a try is made again (see the
// start-over test above).
TEST_F(HttpDownloaderTest, AFileThatChangedBeforeItStartedOverEndsTheTaskUnmixed) {
  constexpr int kTries = 5;
  const std::string bytes = testsupport::PatternFile(kRuns);
  constexpr int kStalledGets = CHTTPDOwnloader::kMaxReadTimeouts + 1;
  size_t lateHeads = 0;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    SCOPED_TRACE("try " + std::to_string(attempt));
    const std::string target = Target("f" + std::to_string(attempt) + ".bin");
    ScriptedHttpServer::Script script{bytes};
    script.etag = "\"v1\"";
    script.changed = OtherVersion(bytes);
    script.changedEtag = "\"v2\"";
    script.changeAtHead = 1;
    script.changeAtGet = kStalledGets;
    script.stallAt = 90000;  // half of block 1: the first GET brings block 0, every retry nothing
    script.stallsAt = kStalledGets;
    ScriptedHttpServer server(script);
    testsupport::StartLogCapture();
    auto source = Fetch(server.Port(), server.Url("/f.bin"), target, 500);
    const bool ended = task_.WaitFor([&] { return task_.Failures().size() > lateHeads || !task_.Done().empty(); },
                                     3 * testsupport::kWaitBoundMs);
    const bool idle = testsupport::WaitUntil([&] { return source->State() == UrlSource::kIdle; });
    const std::string console = testsupport::TakeLogCapture();
    ASSERT_TRUE(ended && idle) << console.substr(console.size() > 3000 ? console.size() - 3000 : 0);
    const std::vector<testsupport::FakeDownloadTask::Failure> failures = task_.Failures();
    if (failures.size() == lateHeads + 1 && failures.back().reason == GBK("网络出错") &&
        console.find("of /f.bin failed: Timeout") != std::string::npos) {
      ++lateHeads;
      continue;
    }
    EXPECT_TRUE(task_.Done().empty()) << "the file was completed";
    ASSERT_EQ(failures.size(), lateHeads + 1);
    EXPECT_EQ(failures.back().reason, GBK("文件已改变"));
    size_t heads = 0;
    for (const std::string& request : server.Requests()) heads += request.rfind("HEAD ", 0) == 0;
    EXPECT_EQ(heads, 2u);
    EXPECT_EQ(server.Ranges().size(), static_cast<size_t>(kStalledGets)) << "a GET followed the second HEAD";
    EXPECT_EQ(task_.Releases(target), task_.Opens(target));
    ExpectWrittenOnly(target, bytes, {0}, {}, BlockCount(bytes.size()));
    return;
  }
  FAIL() << "every try ended with a late head";
}

}  // namespace
