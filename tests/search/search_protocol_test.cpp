// What the search library and the search server say to each other: the request's fields both
// ways, and which answers count as result texts.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "search/search_protocol.h"

namespace {

// Writes search requests as URLs, reads them back, gives the parser texts it must refuse, and
// checks which texts count as a result. Everything happens on strings in memory; no server runs.
// In the first test RequestUrl and ParseRequestFields check each other, so a change made alike in
// both would still pass there, while the literal field texts in the second test pin the names the
// parser knows.
TEST(SearchProtocol, RequestsReadBackAsTheyWereMade) {
  SearchRequest keyword;
  // Besides GBK bytes the keyword holds a space, "&", "=", "+" and "%", which would split or alter
  // the fields if they went into the URL unescaped.
  keyword.keyword = GBK("歌 a&b=c+d%");
  keyword.typeFilter = "mp3|";
  keyword.limit = 200;
  SearchRequest byMd5;
  byMd5.byMd5 = true;
  byMd5.md5 = "0123456789abcdefABCDEF0123456789";
  for (const SearchRequest& made : {keyword, byMd5}) {
    const std::string url = RequestUrl("http://h/cgi-bin/ftp_search.exe?", made);
    ASSERT_EQ(url.rfind("http://h/cgi-bin/ftp_search.exe?", 0), 0u) << url;
    EXPECT_EQ(url.find_first_of(" \r\n"), std::string::npos) << url;
    SearchRequest read;
    std::string why;
    ASSERT_TRUE(ParseRequestFields(url.substr(url.find('?') + 1), read, why)) << why;
    EXPECT_EQ(read.byMd5, made.byMd5);
    EXPECT_EQ(read.keyword, made.keyword);
    EXPECT_EQ(read.typeFilter, made.typeFilter);
    EXPECT_EQ(read.md5, made.md5);
    EXPECT_EQ(read.limit, made.limit);
  }
  // The fields follow the address with one "?" or "&" between.
  const std::string fields = RequestFields(byMd5);
  EXPECT_EQ(RequestUrl("http://h/s", byMd5), "http://h/s?" + fields);
  EXPECT_EQ(RequestUrl("http://h/s?", byMd5), "http://h/s?" + fields);
  EXPECT_EQ(RequestUrl("http://h/s?site=1", byMd5), "http://h/s?site=1&" + fields);
  EXPECT_EQ(RequestUrl("http://h/s?site=1&", byMd5), "http://h/s?site=1&" + fields);
}

TEST(SearchProtocol, BadRequestsAreRefused) {
  // The first three name neither a keyword nor an MD5; the others have a broken or cut-off percent
  // escape, or a "max" that is not a number, is negative or exceeds 32 bits.
  for (const std::string fields : {"", "type=mp3%7C", "max=3", "key=%zz", "key=a%4", "key=a&max=x", "key=a&max=-1",
                                   "md5=%", "key=a&max=12345678901"}) {
    SearchRequest request;
    std::string why;
    EXPECT_FALSE(ParseRequestFields(fields, request, why)) << fields;
    EXPECT_FALSE(why.empty()) << fields;
  }
  SearchRequest request;
  std::string why;
  ASSERT_TRUE(ParseRequestFields("key=&other=1", request, why)) << "an empty keyword is a (fruitless) search";
  // Without "max" the limit is 1000, and the unknown field "other" does no harm.
  EXPECT_EQ(request.limit, 1000);
}

TEST(SearchProtocol, OnlyResultTextsAreAnswers) {
  const SearchResultRow row{10, std::string(32, 'a'), "a.bin", 1, "vorn://010002/", "t"};
  struct Case {
    std::string text;
    bool answer;
    int32_t status;
  };
  // The status is the result number: two rows give 2, a bad-MD5 text gives -2. Blank space around
  // the text is accepted, other text after it is not.
  const std::vector<Case> cases = {
      {MakeResultText({row, row}), true, 2},
      {"\r\n  " + MakeResultText({}) + "\n\n", true, 0},
      {MakeBadMd5Text("xyz"), true, -2},
      {MakeBadMd5Text(""), true, -2},
      {"", false, 0},
      {"<html><body>Not here</body></html>", false, 0},
      {"<OrvikSearch><ResultNum>3</ResultNum>", false, 0},
      {MakeResultText({row}) + "junk", false, 0},
      {"<OrvikSearch><ResultNum>many</ResultNum></OrvikSearch>", false, 0},
      {"<OrvikSearch><ResultNum>-1</ResultNum></OrvikSearch>", false, 0},
      {"<OrvikSearch><OrvikSearch><ResultNum>1</ResultNum></OrvikSearch></OrvikSearch>", false, 0},
      {std::string("\x00\x01\xff", 3), false, 0},
  };
  for (const Case& c : cases) {
    // A value no case expects, so a refused text is seen to leave the status untouched.
    int32_t status = 99;
    EXPECT_EQ(ReadResultHead(c.text, status), c.answer) << c.text;
    EXPECT_EQ(status, c.answer ? c.status : 99) << c.text;
  }
}

}  // namespace
