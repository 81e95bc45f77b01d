// The search library's client against search libraries the tests build (a recording one, one
// without exports) and without any: loading when first needed, the outcomes of a search, and the
// advertisement texts.

#include <dlfcn.h>

#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/text_codec.h"
#include "tests/support/default_keys.h"
#include "tests/support/file_bytes.h"
#include "tests/support/shared_library.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/message_boxes.h"
#include "ui/core/remote_ui_settings.h"
#include "ui/link/search_client.h"

namespace {

using testsupport::MessageBoxes;

// Both names are folders, not libraries: the file "search.so" is looked for inside. The macro has
// to expand to a string literal, since it is joined to the text next to it by the compiler.
const std::string kFake = VORN_FAKE_SEARCH_DIR "/complete";
const std::string kWithoutExports = VORN_FAKE_SEARCH_DIR "/empty";
// The program folder the library is handed as its work folder; the library lies elsewhere.
const std::string kWork = "/home/alice/vorn/";

// RTLD_NOLOAD returns a handle only if the library is already in the process, so asking does not
// load it. A handle that is returned still counts as one more use, and dlclose gives that back.
bool FakeLoaded() {
  void* handle = ::dlopen((kFake + "/search.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

// The recording library, through a handle of the test's own (the client must have loaded it).
class FakeSearch {
 public:
  FakeSearch() : library_(kFake + "/search.so") {}
  // The reference points into the library's own data, so it may be used only while the library
  // stays loaded.
  std::vector<std::string>& Calls() { return *Get<std::vector<std::string>*()>("FakeSearchCalls")(); }
  // Sets the status and the result file that later searches get from the fake library.
  void Answer(int32_t status, const std::string& file) {
    Get<void(int32_t, std::string)>("FakeSearchAnswer")(status, file);
  }

 private:
  template <class Function>
  Function* Get(const char* name) {
    // A missing export ends the test with an exception that names it, instead of a call through a
    // null pointer.
    Function* function = library_.Get<Function>(name);
    if (function == nullptr) throw std::runtime_error(std::string("the fake search library lacks ") + name);
    return function;
  }
  testsupport::SharedLibrary library_;
};

// Builds a result file in which only the MD5 and the name vary between entries. Passing the same
// MD5 twice gives two mirrors of one file.
std::string ResultFile(const std::vector<std::pair<std::string, std::string>>& md5AndNames) {
  std::string text = "<OrvikSearch>\n<ResultNum>" + std::to_string(md5AndNames.size()) +
                     "</ResultNum>\n<FirstResultID>1</FirstResultID>\n<LastResultID>" +
                     std::to_string(md5AndNames.size()) + "</LastResultID>\n<BadMD5/>\n";
  for (size_t i = 0; i < md5AndNames.size(); ++i) {
    // Entries are numbered from 1 and the number is part of the tag: the first pair becomes
    // "Result1".
    const std::string n = std::to_string(i + 1);
    text += "<Result" + n + ">\n<Size>10</Size>\n<MD5>" + md5AndNames[i].first + "</MD5>\n<Name>" +
            md5AndNames[i].second +
            "</Name>\n<Type>1</Type>\n<Invalid>0</Invalid>\n<Path>vorn://010002/</Path>\n</Result" + n + ">\n";
  }
  return text + "</OrvikSearch>\n";
}

class SearchClientTest : public ::testing::Test {
 protected:
  // A library that stays loaded after a test keeps its record: the next test starts from none.
  void TearDown() override {
    // The check comes first because a FakeSearch opens the library itself. The temporary object
    // lives to the end of the statement, so the record is still there when it is cleared.
    if (FakeLoaded()) FakeSearch().Calls().clear();
  }

  RemoteUISettings settings_;
  MessageBoxes boxes_;
};

TEST_F(SearchClientTest, TheLibraryIsLoadedWhenFirstNeeded) {
  // Needs a process in which nothing has loaded the library yet; otherwise the checks that follow
  // would prove nothing.
  ASSERT_FALSE(FakeLoaded());
  CSearchClient client(kFake, kWork, settings_, boxes_);
  EXPECT_FALSE(FakeLoaded()) << "not while the program starts";
  client.SetSearchURL("http://s/cgi-bin/ftp_search.exe?");
  ASSERT_TRUE(FakeLoaded());
  client.SetSearchMD5URL("http://s/md5?");
  // Made only after FakeLoaded has been checked, since its own handle would bring the library in
  // and hide a client that had not loaded it.
  FakeSearch fake;
  // The work folder is handed over before the first address, and the second setter does not hand
  // it over again.
  EXPECT_EQ(fake.Calls(),
            (std::vector<std::string>{"SetWorkDir(" + kWork + ")", "SetSearchURL(http://s/cgi-bin/ftp_search.exe?)",
                                      "SetSearchMD5URL(http://s/md5?)"}));
  EXPECT_TRUE(boxes_.Shown().empty());
}

// Several searching windows start their first searches at once: the library is loaded and given
// the program folder once.
TEST_F(SearchClientTest, FirstSearchesOnSeveralThreadsLoadTheLibraryOnce) {
  CSearchClient client(kFake, kWork, settings_, boxes_);
  std::vector<std::thread> workers;
  for (int i = 0; i < 4; ++i) {
    // Each thread has its own result set; the client is the only thing they share.
    workers.emplace_back([&client] {
      SearchResultSet set;
      client.QueryFile(SearchQuery{}, &set);
    });
  }
  // All searches must be over before the record is read, because the test reads it without a lock.
  for (std::thread& worker : workers) worker.join();
  FakeSearch fake;
  std::vector<std::string> calls = fake.Calls();
  // One SetWorkDir and four searches make 5; a second loading would add another SetWorkDir. Only
  // the first place is fixed, as no search may run before the folder is set.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], "SetWorkDir(" + kWork + ")");
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(SearchClientTest, TheOutcomesOfASearch) {
  testsupport::TempDir dir;
  const std::string kA(32, 'a'), kB(32, 'b');
  // The MD5 with one mirror comes first in the file and the one with two comes after it, so the
  // expected order {kB, kA} cannot come from the file's order.
  testsupport::WriteBytes(dir / "two.xml", ResultFile({{kA, "a.bin"}, {kB, "b1.bin"}, {kB, "b2.bin"}}));
  testsupport::WriteBytes(dir / "bad.xml", "<OrvikSearch><ResultNum>0</ResultNum><BadMD5>xyz</BadMD5></OrvikSearch>");
  CSearchClient client(kFake, kWork, settings_, boxes_);
  // Loading is done explicitly here so that the fake's answers can be set before the first search.
  ASSERT_TRUE(client.Load());
  FakeSearch fake;

  struct Case {
    std::string what;
    int32_t status;
    std::string file;
    bool found;
    int32_t setStatus;
    std::string message;
    std::vector<std::string> md5s;
  };
  // The first row names a good result file, yet status 0 means that it is not read. With no file
  // named the set is left untouched, while a file that cannot be found gives the same outcome as
  // no results. A bad MD5 returns true although there are no items, so callers have to look at the
  // status as well.
  const std::vector<Case> cases = {
      {"nothing found", 0, dir / "two.xml", false, -1, kNoResultMessage, {}},
      {"no result file named", 3, "", false, 5, "before", {}},
      {"results, most mirrors first", 3, dir / "two.xml", true, 0, kQueryDoneMessage, {kB, kA}},
      {"a result file that is gone", 3, dir / "gone.xml", false, -1, kNoResultMessage, {}},
      {"a bad MD5", -2, dir / "bad.xml", true, -2, kBadMd5Message, {}},
  };
  for (const Case& c : cases) {
    fake.Answer(c.status, c.file);
    SearchResultSet set;
    // These values occur in no real outcome of the table, so a set that was left alone can be told
    // from one that was reset.
    set.status = 5;
    set.message = "before";
    set.total = 9;
    SearchQuery query;
    query.keyword = "music";
    query.typeFilter = "mp3|";
    EXPECT_EQ(client.QueryFile(query, &set), c.found) << c.what;
    EXPECT_EQ(set.status, c.setStatus) << c.what;
    EXPECT_EQ(set.message, c.message) << c.what;
    // An untouched set keeps the 9, a successful search has 3, and the rest have 0. The total
    // counts all 3 entries of the file although they are grouped into 2 items.
    const int32_t total = c.setStatus == 5 ? 9 : c.found && c.setStatus == 0 ? 3 : 0;
    EXPECT_EQ(set.total, total) << c.what;
    std::vector<std::string> md5s;
    for (const SearchResultItem& item : set.items) md5s.push_back(item.md5);
    EXPECT_EQ(md5s, c.md5s) << c.what;
  }
  // Only the keyword and the type filter were set; the remaining fields show the defaults of a
  // query.
  EXPECT_EQ(fake.Calls().back(), "QueryFile(music|mp3|||0||1000)") << "the query as the window made it";
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(SearchClientTest, AMissingLibraryIsReportedAtLoadingAndAtEverySearch) {
  testsupport::TempDir empty;
  CSearchClient client(empty.path(), kWork, settings_, boxes_);
  // Setting the address is what triggers the loading here, so the boxes appear before any search
  // is made.
  client.SetSearchURL("http://s/");
  const std::string contact = std::string(" \n\t") + kContactAddress;
  using Box = std::pair<std::string, std::string>;
  // The folder is shown first and the warning second.
  EXPECT_EQ(boxes_.Shown(), (std::vector<Box>{{"WorkDir", kWork},
                                              {GBK("警告"), GBK("找不到查询文件的动态库，请与作者联系:") + contact}}));
  SearchResultSet set;
  EXPECT_FALSE(client.QueryFile(SearchQuery{}, &set));
  EXPECT_FALSE(client.QueryFile(SearchQuery{}, &set));
  const Box atSearch{GBK("警告"), GBK("链接不到查询文件的动态库，请与作者联系:") + contact};
  const auto shown = boxes_.Shown();
  // Two boxes from loading and one from each of the two searches. The count is asserted because
  // the lines below index into the list.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[2], atSearch);
  EXPECT_EQ(shown[3], atSearch);
}

TEST_F(SearchClientTest, MissingExportsArePassedOverQuietly) {
  // One advertisement and room for five, so neither an empty table nor the limit can be what
  // decides the result of RefreshAd below.
  settings_.ApplyFileText("<SEARCHREFRESHURL><total>1</total><max>5</max><url1>" +
                          testsupport::DefaultCodec().Encode("ad") + "</url1></SEARCHREFRESHURL>");
  CSearchClient client(kWithoutExports, kWork, settings_, boxes_);
  client.SetSearchURL("http://s/");
  SearchResultSet set;
  EXPECT_FALSE(client.QueryFile(SearchQuery{}, &set));
  // True although the library has no function to take the text, so the result does not tell that
  // an advertisement was delivered.
  EXPECT_TRUE(client.RefreshAd("x"));
  EXPECT_TRUE(boxes_.Shown().empty());
}

// Advertisements are picked by the random source from the table "SEARCHREFRESHURL"; at most
// "max" of them per run.
TEST_F(SearchClientTest, RefreshAdHandsOverAtMostMaxTexts) {
  // The texts hold both placeholders, only the keyword, and both in reverse order, so replacing
  // must not depend on their order or on both being there.
  const std::vector<std::string> ads = {"one?k=VORNKEYWORD&last=LAST_KEYWORD", "two?k=VORNKEYWORD",
                                        "three?last=LAST_KEYWORD&again=VORNKEYWORD"};
  std::string table = "<total>3</total><max>2</max>";
  for (size_t i = 0; i < ads.size(); ++i) {
    const std::string tag = "url" + std::to_string(i + 1);
    table += "<" + tag + ">" + testsupport::DefaultCodec().Encode(ads[i]) + "</" + tag + ">";
  }
  {
    // This client lives in its own block and has no table to draw from; the counting of "max"
    // below starts with a fresh one.
    CSearchClient client(kFake, kWork, settings_, boxes_);
    EXPECT_FALSE(client.RefreshAd("x")) << "no table";
  }
  settings_.ApplyFileText("<SEARCHREFRESHURL>" + table + "</SEARCHREFRESHURL>");
  // A generator with the same seed gives the same sequence, so the test can work out which texts
  // the client will pick.
  std::mt19937 twin(2009);
  // The lambda owns its generator and has to be mutable, because each draw changes it.
  CSearchClient client(kFake, kWork, settings_, boxes_, [engine = std::mt19937(2009)]() mutable { return engine(); });
  EXPECT_TRUE(client.RefreshAd("a b"));
  EXPECT_TRUE(client.RefreshAd(GBK("歌")));
  EXPECT_FALSE(client.RefreshAd("c")) << "max reached";

  std::vector<std::string> expected;
  // Each pair is the encoded keyword and the one before it. A space becomes "+", the Chinese
  // character becomes its two GBK bytes in percent form, and the first call has no previous
  // keyword, so that placeholder becomes empty.
  const std::vector<std::pair<std::string, std::string>> keywords = {{"a+b", ""}, {"%B8%E8", "a+b"}};
  for (const auto& [encoded, last] : keywords) {
    // One draw per accepted call, in the order of the calls; an extra draw on either side would
    // shift all later picks.
    std::string text = ads[twin() % 3];
    // 11 and 12 are the lengths of the two placeholders. The keyword is in all three texts, so
    // only the other one needs a check for being absent.
    text.replace(text.find("VORNKEYWORD"), 11, encoded);
    if (const size_t at = text.find("LAST_KEYWORD"); at != std::string::npos) text.replace(at, 12, last);
    expected.push_back("Refresh_AD(" + text + ")");
  }
  FakeSearch fake;
  std::vector<std::string> handed;
  for (const std::string& call : fake.Calls())
    if (call.rfind("Refresh_AD(", 0) == 0) handed.push_back(call);
  // Comparing the whole lists also shows that the refused third call handed nothing to the
  // library.
  EXPECT_EQ(handed, expected);
}

}  // namespace
