// The search library against loopback servers answering well, slowly, not at all, with an
// error and with garbage; and the built search.so as the desktop program loads it.

#include <sys/socket.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "search/api/search_exports.h"
#include "search/file_searcher.h"
#include "search/search_protocol.h"
#include "tests/search/raw_http_server.h"
#include "tests/support/file_bytes.h"
#include "tests/support/held_port.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"

namespace {

using searchtest::RawHttpServer;

// 32 hex digits, which the searcher accepts as an MD5; the shorter "0123" further down is turned
// away before any request is made.
const std::string kMd5 = "0123456789abcdef0123456789abcdef";

// The same row twice: duplicates are counted, not merged, so a search answered with this text has
// status 2.
std::string TwoResults() {
  const SearchResultRow row{10, kMd5, "a.bin", 1, "vorn://010002/", "2009-03-26 10:00:00"};
  return MakeResultText({row, row});
}

// Leaves every other field at its default, so the search goes to the address given to
// SetSearchUrl.
SearchQuery Keyword(const std::string& keyword) {
  SearchQuery query;
  query.keyword = keyword;
  return query;
}

// A searcher that waits long for any answer, and one that gives a silent server little time.
class FileSearcherTest : public ::testing::Test {
 protected:
  FileSearcherTest() {
    searcher_.SetWorkDir(work_.path());
    impatient_.SetWorkDir(work_.path());
  }
  // Declared before the searchers, so the folder outlives both of them.
  testsupport::TempDir work_;
  // The second limit bounds the answer's size: 64 << 10 is 65536 bytes, which the 71680-byte body
  // (70 << 10) of the "longer than the bound" case exceeds.
  FileSearcher searcher_{HttpTextLimits{30000, 64 << 10}};
  FileSearcher impatient_{HttpTextLimits{300, 64 << 10}};
};

TEST_F(FileSearcherTest, ServersAnsweringWellSlowlyBadlyOrNotAtAll) {
  // Keeps a port number taken for the whole test while nobody listens on it, so connecting to it
  // fails.
  testsupport::HeldPort refusing(SOCK_STREAM);
  struct Case {
    std::string what;
    // The answer, then the size of the pieces it is sent in, then how many of its bytes are sent
    // before the server falls silent: {good, 0, 0} sends nothing, while {good} alone sends
    // everything.
    RawHttpServer::Script script;
    int32_t status;
    // Picks impatient_ with its limit of 300; with searcher_ such a case would wait out the limit
    // of 30000.
    bool stalls = false;  // the searcher's deadline ends it
  };
  const std::string good = RawHttpServer::Ok(TwoResults());
  // The expected status is the number of rows, or -2 for a bad MD5. 0 stands both for an answer
  // without rows and for every failure, and in either case no result file is named.
  const std::vector<Case> cases = {
      {"a good answer", {good}, 2},
      {"a good answer in small paced pieces", {good, 16}, 2},
      {"an answer without results", {RawHttpServer::Ok(MakeResultText({}))}, 0},
      {"a bad MD5 from the server", {RawHttpServer::Ok(MakeBadMd5Text("x"))}, -2},
      {"a server that stalls half-way", {good, 0, good.size() / 2}, 0, true},
      {"a server that never answers", {good, 0, 0}, 0, true},
      {"an error status", {"HTTP/1.0 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops"}, 0},
      {"a web page", {RawHttpServer::Ok("<html><body>search is down</body></html>")}, 0},
      {"bytes that are no HTTP", {"\x16\x03\x01garbage\r\n\r\n"}, 0},
      {"an answer cut short", {good.substr(0, good.size() - 20)}, 0},
      {"an answer longer than the bound", {RawHttpServer::Ok(std::string(70 << 10, 'x'))}, 0},
  };
  for (const Case& c : cases) {
    RawHttpServer server(c.script);
    FileSearcher& searcher = c.stalls ? impatient_ : searcher_;
    searcher.SetSearchUrl(server.Url("/cgi-bin/ftp_search.exe?"));
    const SearchAnswer answer = searcher.Query(Keyword(GBK("歌曲")));
    EXPECT_EQ(answer.status, c.status) << c.what;
    if (c.status == 0) {
      EXPECT_EQ(answer.resultFile, "") << c.what;
    } else {
      // The result file holds the body exactly as served, also for the bad MD5 answer: the + 4
      // steps over the blank line "\r\n\r\n" that ends the headers.
      EXPECT_EQ(testsupport::ReadBytes(answer.resultFile), c.script.answer.substr(c.script.answer.find("\r\n\r\n") + 4))
          << c.what;
    }
    // One request even after a failure or a timeout: the searcher does not try again by itself.
    EXPECT_EQ(server.Targets().size(), 1u) << c.what;
  }
  searcher_.SetSearchUrl("http://127.0.0.1:" + refusing.Text() + "/s?");
  EXPECT_EQ(searcher_.Query(Keyword("x")).status, 0) << "nobody listens";
  searcher_.SetSearchUrl("ftp://127.0.0.1/s?");
  EXPECT_EQ(searcher_.Query(Keyword("x")).status, 0) << "not an HTTP address";
}

// Each server records the targets it was asked for, so the lists show both what a request says and
// which address was chosen for it.
TEST_F(FileSearcherTest, TheRequestAndWhereItGoes) {
  RawHttpServer keywords({RawHttpServer::Ok(TwoResults())});
  RawHttpServer md5s({RawHttpServer::Ok(TwoResults())});
  RawHttpServer other({RawHttpServer::Ok(TwoResults())});

  EXPECT_EQ(searcher_.Query(Keyword("x")).status, 0) << "no server set yet";
  searcher_.SetSearchUrl(keywords.Url("/cgi-bin/ftp_search.exe?"));
  searcher_.SetMd5SearchUrl(md5s.Url("/md5?"));

  SearchQuery query = Keyword(GBK("歌 a"));
  query.typeFilter = "mp3|";
  query.resultLimit = 5000;
  EXPECT_EQ(searcher_.Query(query).status, 2);
  // The limit is left at its default here, so the targets match only if the 5000 asked for above
  // was brought down to it.
  SearchRequest expected;
  expected.keyword = GBK("歌 a");
  expected.typeFilter = "mp3|";
  EXPECT_EQ(keywords.Targets(), std::vector<std::string>{"/cgi-bin/ftp_search.exe?" + RequestFields(expected)})
      << "at most 1000 results are asked for";
  // A result page's worker names its own server for a keyword search.
  RawHttpServer chosen({RawHttpServer::Ok(TwoResults())});
  query.searchAddress = chosen.Url("/s?");
  EXPECT_EQ(searcher_.Query(query).status, 2);
  EXPECT_EQ(chosen.Targets(), std::vector<std::string>{"/s?" + RequestFields(expected)});
  // Still the one request from before: the query's own address replaced the set one instead of
  // being added to it.
  EXPECT_EQ(keywords.Targets().size(), 1u);

  SearchQuery byMd5;
  byMd5.md5Search = true;
  byMd5.md5 = kMd5;
  // No searchAddress yet, so this goes to the address from SetMd5SearchUrl; the next query names
  // its own and must leave md5s with a single target.
  EXPECT_EQ(searcher_.Query(byMd5).status, 2);
  byMd5.searchAddress = other.Url("/mirror?");
  EXPECT_EQ(searcher_.Query(byMd5).status, 2);
  EXPECT_EQ(md5s.Targets(), std::vector<std::string>{"/md5?md5=" + kMd5 + "&max=1000"});
  EXPECT_EQ(other.Targets(), std::vector<std::string>{"/mirror?md5=" + kMd5 + "&max=1000"}) << "the server asked for";

  // A text that is no MD5 is not sent anywhere: the program reads "bad MD5" from the file.
  byMd5.md5 = "0123";
  const SearchAnswer bad = searcher_.Query(byMd5);
  EXPECT_EQ(bad.status, -2);
  // Starts at 0 so that the -2 checked below can only have come from the file.
  int32_t status = 0;
  EXPECT_TRUE(ReadResultHead(testsupport::ReadBytes(bad.resultFile), status));
  EXPECT_EQ(status, -2);
  EXPECT_EQ(other.Targets().size(), 1u);
}

// Result files go to the program folder's Doc folder, a name of their own per search in turn.
TEST_F(FileSearcherTest, EachSearchWritesItsOwnResultFile) {
  RawHttpServer server({RawHttpServer::Ok(TwoResults())});
  searcher_.SetSearchUrl(server.Url("/s?"));
  std::vector<std::string> files;
  for (int i = 0; i < 3; ++i) files.push_back(searcher_.Query(Keyword("a")).resultFile);
  // The numbering starts at 0 because each test of the fixture gets a new searcher.
  EXPECT_EQ(files[0], platform::JoinPath(work_.path(), "Doc/search-result-0.xml"));
  EXPECT_NE(files[0], files[1]);
  EXPECT_NE(files[1], files[2]);
  // Read only after all three searches, so a later search that wrote over an earlier file would
  // have had its chance to show.
  for (const std::string& file : files) EXPECT_EQ(testsupport::ReadBytes(file), TwoResults());
}

// The searching windows' workers search at once: each gets its own whole result file.
TEST_F(FileSearcherTest, SearchesOnSeveralThreadsAtOnce) {
  const SearchResultRow row{10, kMd5, "a.bin", 1, "vorn://010002/", "t"};
  std::vector<std::unique_ptr<RawHttpServer>> servers;
  // Server n answers with n rows, so the status tells whose answer a search got: 1 for the first,
  // 4 for the last. Sending in 64-byte pieces draws the answers out, which helps the searches
  // overlap.
  for (size_t n = 1; n <= 4; ++n) {
    servers.push_back(std::make_unique<RawHttpServer>(
        RawHttpServer::Script{RawHttpServer::Ok(MakeResultText(std::vector<SearchResultRow>(n, row))), 64}));
  }
  // Sized before the threads start: each worker writes only its own element and the vector never
  // moves, so no lock is needed.
  std::vector<SearchAnswer> answers(servers.size());
  std::vector<std::thread> workers;
  for (size_t i = 0; i < servers.size(); ++i) {
    // The index is captured by value because the loop goes on changing it; the references stay
    // valid because all workers are joined before the test reads the answers.
    workers.emplace_back([&, i] {
      SearchQuery query;
      query.md5Search = true;
      query.md5 = kMd5;
      // The address travels with the query, as the workers share one searcher and a set address
      // would be common to them all.
      query.searchAddress = servers[i]->Url("/m?");
      answers[i] = searcher_.Query(query);
    });
  }
  for (std::thread& worker : workers) worker.join();
  for (size_t i = 0; i < answers.size(); ++i) {
    EXPECT_EQ(answers[i].status, static_cast<int32_t>(i + 1));
    int32_t status = 0;
    // The file is checked besides the status: an answer could carry the right count and yet name a
    // file that another search had overwritten.
    EXPECT_TRUE(ReadResultHead(testsupport::ReadBytes(answers[i].resultFile), status));
    EXPECT_EQ(status, static_cast<int32_t>(i + 1)) << "another search's file";
  }
}

TEST(SearchLibrary, TheBuiltLibraryAsTheProgramLoadsIt) {
  testsupport::TempDir work;
  RawHttpServer good({RawHttpServer::Ok(TwoResults())});
  RawHttpServer garbage({RawHttpServer::Ok("<<<>>>")});
  testsupport::SharedLibrary library(VORN_SEARCH_LIBRARY);
  ASSERT_TRUE(library.Loaded());
  // The type comes from the header but the function is looked up by its name at run time, so a
  // renamed export shows only in the ASSERT_TRUE below, which ends the test before a null pointer
  // is called.
  auto* setWorkDir = library.Get<decltype(::SetWorkDir)>("SetWorkDir");
  auto* setSearchUrl = library.Get<decltype(::SetSearchURL)>("SetSearchURL");
  auto* setMd5Url = library.Get<decltype(::SetSearchMD5URL)>("SetSearchMD5URL");
  auto* queryFile = library.Get<decltype(::QueryFile)>("QueryFile");
  auto* refreshAd = library.Get<decltype(::Refresh_AD)>("Refresh_AD");
  ASSERT_TRUE(setWorkDir && setSearchUrl && setMd5Url && queryFile && refreshAd);

  setWorkDir(work.path());
  setSearchUrl(good.Url("/s?"));
  setMd5Url(garbage.Url("/m?"));
  refreshAd("ad text");
  SearchQuery query = Keyword("a");
  SearchAnswer answer;
  // QueryFile fills the caller's answer and returns that same pointer.
  EXPECT_EQ(queryFile(&answer, &query), &answer);
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(testsupport::ReadBytes(answer.resultFile), TwoResults());

  query.md5Search = true;
  query.md5 = kMd5;
  // The answer is reused on purpose: status 2 and the file name of the first search must be
  // replaced by 0 and an empty name.
  EXPECT_EQ(queryFile(&answer, &query)->status, 0) << "garbage from the MD5 server";
  EXPECT_EQ(answer.resultFile, "");
  EXPECT_EQ(garbage.Targets().size(), 1u);
  EXPECT_TRUE(library.Close()) << "the library must unload";
}

}  // namespace
