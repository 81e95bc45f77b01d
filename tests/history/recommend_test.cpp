// Recommendation runs through the built Kavel.so: the pages rendered from the history, the
// ranking file and the templates, compared with golden pages.

#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "platform/text_encoding.h"
#include "tests/history/kavel_library.h"
#include "tests/support/default_keys.h"

#ifndef VORN_HISTORY_DATA_DIR
#error "VORN_HISTORY_DATA_DIR must name tests/history/data"
#endif

namespace {

using testsupport::ReadBytes;

std::string Gbk(const std::string& utf8) {
  std::string gbk;
  EXPECT_TRUE(platform::Utf8ToGbk(utf8, gbk)) << utf8;
  return gbk;
}

std::string Utf8(const std::string& gbk) {
  std::string utf8;
  EXPECT_TRUE(platform::GbkToUtf8(gbk, utf8));
  return utf8;
}

std::string DataFile(const std::string& name) { return ReadBytes(std::string(VORN_HISTORY_DATA_DIR) + "/" + name); }

// Every line of a written page ends in CR LF; the page with LF line ends, in UTF-8.
std::string PageText(const std::string& gbk) {
  std::string text;
  for (size_t i = 0; i < gbk.size(); ++i) {
    if (gbk[i] == '\n') {
      EXPECT_TRUE(i > 0 && gbk[i - 1] == '\r') << "a line end without CR at " << i;
    }
    if (gbk[i] != '\r') text += gbk[i];
  }
  return Utf8(text);
}

class Recommendation : public testsupport::KavelTest {
 protected:
  void SetUp() override {
    KavelTest::SetUp();
    Install("tuijian_tmp.html", DataFile("tuijian_tmp.html"));
    Install("record_tmp.html", DataFile("record_tmp.html"));
    InstallDictionary("res0", DataFile("res0.txt"));
    InstallDictionary("res1", DataFile("res1.txt"));
    InstallDictionary("res2", DataFile("res2.txt"));
  }

  // Writes a file of the history folder from UTF-8 text, in GBK.
  void Install(const std::string& name, const std::string& utf8) {
    std::ofstream(file(name), std::ios::binary) << Gbk(utf8);
  }
  // A dictionary from plain UTF-8 words, one a line, encoded as delivered.
  void InstallDictionary(const std::string& name, const std::string& words) {
    std::string encoded;
    size_t from = 0;
    for (size_t end; (end = words.find('\n', from)) != std::string::npos; from = end + 1) {
      encoded += testsupport::DefaultCodec().Encode(Gbk(words.substr(from, end - from))) + "\r\n";
    }
    std::ofstream(file(name), std::ios::binary) << encoded;
  }
  // A ranking line: lead character, path, separator, MD5, size and downloads.
  static std::string RankLine(const std::string& path, char md5Digit, const std::string& size,
                              const std::string& downloads) {
    return "1" + path + "|" + std::string(32, md5Digit) + "\t" + size + "\t" + downloads + "\n";
  }

  // Runs Recommend; the page (UTF-8, LF), after checking that both pages are the same.
  std::string Run() {
    EXPECT_TRUE(kavel.recommend());
    const std::string tj1 = ReadBytes(file("tj1.html"));
    EXPECT_EQ(tj1, ReadBytes(file("tj2.html"))) << "both pages hold the same";
    return PageText(tj1);
  }

  // With a record template that shows "name=value" only: the values by file name, in page order.
  std::vector<std::pair<std::string, int64_t>> RunValues() {
    Install("record_tmp.html", "<!--filename-->=<!--value-->");
    std::vector<std::pair<std::string, int64_t>> values;
    const std::string page = Run();
    const std::regex row("([^\\n=]+)=(-?[0-9]+)\\n");
    for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) {
      values.emplace_back((*it)[1].str(), std::stoll((*it)[2].str()));
    }
    return values;
  }

  testsupport::ScopedEnv config_{"XDG_CONFIG_HOME", sandbox / "config"};
  const int32_t twoDaysAgo_ = static_cast<int32_t>(std::time(nullptr)) - 2 * 86400;
};

TEST_F(Recommendation, WithoutHistoryTheMostDownloadedComeFirst) {
  Install("rank_10000", DataFile("rank_three.txt"));
  EXPECT_EQ(Run(), DataFile("golden_empty_history.html"));
}

// An old download learns each dictionary word it holds with 5000 + 1 + 1; a ranking entry that
// matches scores the sum and gains 10,000 over the plain download counts.
TEST_F(Recommendation, MatchedEntriesRankByScorePlusTenThousand) {
  kavel.appDownload(twoDaysAgo_, Gbk("/down/周杰伦/七里香.mp3"), "jay", 0, 3);
  Install("rank_10000", RankLine("/music/周杰伦-七里香.mp3", 'a', "5242880", "100") +  // 100 + 10004 + 10000
                            RankLine("/other/news.txt", 'b', "1000", "20103") +
                            RankLine("/other/big.iso", 'c', "1000", "20105") +
                            RankLine("/jay/live.mp3", 'd', "3000000", "3"));  // 3 + 5002 + 10000
  EXPECT_EQ(Run(), DataFile("golden_score_rule.html"));
}

// The weight of a learnt word: the kind (1 browse, 5000 download or search), the recency
// ((time - now + 86,400) / 5, at least 1) and 1.
TEST_F(Recommendation, RecencyCountsTheLastDayOnly) {
  const int64_t before = std::time(nullptr);
  kavel.appDownload(static_cast<int32_t>(before - 10), Gbk("七里香"), "", 0, 1);
  kavel.appBrowse(static_cast<int32_t>(before - 25 * 3600), "vorn://5/jay", 5);
  Install("rank_10000", RankLine("/七里香.mp3", 'a', "1", "0") + RankLine("/jay.mp3", 'b', "1", "0"));
  const auto values = RunValues();
  const int64_t after = std::time(nullptr);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].first, "/七里香.mp3");
  std::set<int64_t> allowed;
  for (int64_t now = before; now <= after; ++now) allowed.insert(10000 + 5000 + (before - 10 - now + 86400) / 5 + 1);
  EXPECT_TRUE(allowed.count(values[0].second)) << values[0].second;  // 17,278 recency when run at once
  EXPECT_EQ(values[1], (std::pair<std::string, int64_t>{"/jay.mp3", 10000 + 1 + 1 + 1}));
}

TEST_F(Recommendation, EveryRunAddsTheWeightsAgain) {
  kavel.appQuery(twoDaysAgo_, "jay");
  Install("rank_10000", RankLine("/jay.mp3", 'a', "1", "7"));
  EXPECT_EQ(RunValues()[0].second, 7 + 10000 + 5002);
  EXPECT_EQ(RunValues()[0].second, 7 + 10000 + 2 * 5002);
}

TEST_F(Recommendation, AnUnknownRecordMarkerEndsEachRecordThere) {
  Install("rank_10000", DataFile("rank_three.txt"));
  Install("record_tmp.html", DataFile("record_unknown_marker.html"));
  const std::string page = Run();
  EXPECT_NE(
      page.find(
          "<table>\n<tr><td>/video/功夫.avi</td><tr><td>/soft/tool.zip</td><tr><td>/music/晴天.mp3</td>\n</table>"),
      std::string::npos)
      << page;
}

// Names and counts of the downloaded ranking file are text in the page, never markup.
TEST_F(Recommendation, RankingTextsAreEscapedInThePage) {
  kavel.appQuery(twoDaysAgo_, "jay");
  Install("rank_10000", RankLine("/x/<script>alert('x')</script>&\".mp3", 'a', "1", "9<img src=y>") +
                            RankLine("/jay/\"><b>.mp3", 'b', "1", "1"));
  const std::string page = Run();
  EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
  EXPECT_EQ(page.find("<img"), std::string::npos) << page;
  EXPECT_EQ(page.find("\"><b>"), std::string::npos) << page;
  EXPECT_NE(page.find("/x/&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;.mp3</a>"), std::string::npos);
  EXPECT_NE(page.find("此文件昨天被下载了9&lt;img src=y&gt;次"), std::string::npos);
  EXPECT_NE(page.find("href=\"vorn://md5_bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb_&quot;&gt;&lt;b&gt;.mp3\""),
            std::string::npos);
}

TEST_F(Recommendation, TheSearchLinksUseTheConfiguredServers) {
  std::filesystem::create_directories(sandbox / "config/vorn");
  std::ofstream(sandbox / "config/vorn/registry.ini")
      << "[Kavel]\nWebSearchUrl=http://web.test\nFileSearchUrl=http://files.test/a\"b\n";
  kavel.appQuery(twoDaysAgo_, "jay");
  Install("rank_10000", RankLine("/jay.mp3", 'a', "1", "1"));
  const std::string page = Run();
  EXPECT_NE(page.find("&nbsp&nbsp<a href=\"http://web.test/cgi-bin/ov?word=jay%20&amp;cdtype=GB\">"
                      "<font color=#ff0000>Orvik搜索</font></a>\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("&nbsp&nbsp<a href=\"http://files.test/a&quot;b/cgi-bin/search?word=jay%20&amp;FType=255\">"
                      "<font color=#ff0000>Orvik文件</font></a>\n"),
            std::string::npos)
      << page;
}

TEST_F(Recommendation, WithoutARankingFileThePagesStayAsTheyWere) {
  Install("tj1.html", "old page");
  EXPECT_TRUE(kavel.recommend());
  EXPECT_EQ(ReadBytes(file("tj1.html")), "old page");
  EXPECT_FALSE(std::filesystem::exists(file("tj2.html")));
}

TEST_F(Recommendation, MissingTemplatesAreReportedOnStandardError) {
  Install("rank_10000", DataFile("rank_three.txt"));
  std::filesystem::remove(file("tuijian_tmp.html"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(kavel.recommend());
  const std::string errors = testing::internal::GetCapturedStderr();
  const std::string line = "Error:\topen file " + folder() + "\\tuijian_tmp.html\n";
  EXPECT_EQ(errors, line + line);
  EXPECT_FALSE(std::filesystem::exists(file("tj1.html")));
}

}  // namespace
