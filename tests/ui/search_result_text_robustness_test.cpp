// A search server's answer as the desktop program reads it, against its fuzz seeds (among them
// 256 KB of end tags without start tags, which the reader once took seconds for), prefixes and
// random edits of them, and the seed corpus replayed: a read set holds each file once.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/search_result_text.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::string Result(int number, const std::string& md5, const std::string& name) {
  const std::string tag = "Result" + std::to_string(number);
  return "<" + tag + ">\n<Size>3000</Size>\n<MD5>" + md5 + "</MD5>\n<Name>" + name +
         "</Name>\n<Type>1</Type>\n<Invalid/>\n<Path>vorn://010002/films/</Path>\n<Time>2009-03-26</Time>\n</" + tag +
         ">\n";
}

std::string Answer(const std::string& results, int count, int last) {
  return "<OrvikSearch>\n<ResultNum>" + std::to_string(count) + "</ResultNum>\n<FirstResultID>1</FirstResultID>\n" +
         "<LastResultID>" + std::to_string(last) + "</LastResultID>\n<BadMD5/>\n" + results + "</OrvikSearch>\n";
}

std::vector<FuzzSeed> Seeds() {
  const std::string a(32, 'a');
  const std::string b(32, 'b');
  std::string endTags;
  for (int i = 1; endTags.size() < 256 * 1024; ++i) endTags += "</Result" + std::to_string(i) + ">\n";
  std::string nested;
  for (int i = 1; i <= 2000; ++i) nested += "<Result" + std::to_string(i) + ">";
  nested += Result(2001, a, "inner.avi");
  for (int i = 2000; i >= 1; --i) nested += "</Result" + std::to_string(i) + ">";
  return {
      {"three_results_two_files",
       BytesOf(Answer(Result(1, a, "a.avi") + Result(2, b, "b.avi") + Result(3, a, "c.avi"), 3, 3)), true},
      {"bad_md5", BytesOf("<OrvikSearch><ResultNum>0</ResultNum><BadMD5>123</BadMD5></OrvikSearch>"), false},
      {"end_tags_without_start_tags", BytesOf(Answer(endTags + Result(1000000, b, "last.avi"), 1, 1000000)), true},
      {"nested_results", BytesOf(Answer(nested, 1, 2000)), true},
      {"no_search_element", BytesOf("<html>no</html>"), false},
      {"empty", {}, false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedSearchResultText(data, size); }

VORN_FUZZ_REPLAY_TESTS(SearchResultTextRobustnessTest, Feed, Seeds, "search_result_text", 20, 20240702)

}  // namespace
