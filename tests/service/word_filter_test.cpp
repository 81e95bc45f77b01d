/*
 * Pins down how the word filter cuts GBK text into tokens, splits chat at separators, and finds
 * listed words. A filter's first argument picks its list: 0 reads data/forbidden.en and 1 reads
 * data/msgfilt.en under VORN_HOME. Loading happens on construction, so a test writes the list file
 * before it builds the filter. The words go into a set the caller owns, and filters given the same
 * set see each other's words.
 */
#include "service/foundation/word_filter.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "tests/service/protected_list.h"
#include "tests/support/default_keys.h"
#include "tests/support/temp_dir.h"

namespace {

using Tokens = std::vector<std::string>;

TEST(WordFilterTokenize, CutsGbkCharactersLetterRunsAndWindows) {
  struct Case {
    std::string text;
    Tokens tokens;
  };
  const std::string zhong = GBK("中"), wen = GBK("文"), xia = GBK("下"), zai = GBK("载");
  // Tokens come out by window length: first the single units, then pairs, then longer windows. "ab
  // cd" has the units "ab", space and "cd"; the space gives no token of its own, so the result is
  // "ab", "cd", the pairs "ab " and " cd", then the whole text.
  const Case cases[] = {
      {"ABC", {"abc"}},
      {"a", {}},
      {"A1", {"A1"}},  // a lone letter is a unit without a token and keeps its case
      {"Ab1", {"ab", "ab1"}},
      {zhong + wen, {zhong, wen, zhong + wen}},
      {"x" + zhong, {zhong, "x" + zhong}},
      {"BT" + xia + zai, {"bt", xia, zai, "bt" + xia, xia + zai, "bt" + xia + zai}},
      {"ab cd", {"ab", "cd", "ab ", " cd", "ab cd"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WordFilter::Tokenize(c.text), c.tokens);
  }
}

TEST(WordFilterTokenize, WindowsStopAtNineUnits) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += GBK("字");
  const Tokens tokens = WordFilter::Tokenize(text);
  // Ten units give 10 single tokens, 9 pairs and so on down to 2 windows of nine, 54 in all; a
  // window of ten would add one more.
  EXPECT_EQ(tokens.size(), 10u + 9 + 8 + 7 + 6 + 5 + 4 + 3 + 2);
  // Nine units of two bytes each make 18 bytes.
  for (const auto& t : tokens) EXPECT_LE(t.size(), 18u);
  EXPECT_EQ(tokens.back(), text.substr(2)) << "the last window is the last nine units";
}

TEST(WordFilterTokenize, LeadByteAtTheEndIsNotOverread) {
  const std::string text = "ab\xd6";
  // A lead byte with nothing after it becomes a one-byte unit and, unlike a lone letter, gives a
  // token of its own.
  EXPECT_EQ(WordFilter::Tokenize(text), (Tokens{"ab", "\xd6", text}));
}

TEST(WordFilterText, SeparatorsAndSegments) {
  struct Case {
    std::string text;
    Tokens segments;
  };
  // A space does not separate, while a slash, a line feed and some two-byte GBK characters do. The
  // one-byte rule applies only to a run that a separator ends, so the closing "x" is kept.
  const Case cases[] = {
      {"a,b", {"b"}},  // the one-byte run before the comma is dropped
      {"ab,cd", {"ab", "cd"}},
      {"ab" + GBK("，") + "cd", {"ab", "cd"}},
      {"ab" + GBK("╗") + "cd" + GBK("《") + "x", {"ab", "cd", "x"}},
      {"hello world", {"hello world"}},
      {",,", {}},
      {"ab/cd\nef", {"ab", "cd", "ef"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitAtSeparators(c.text), c.segments);
  }
  EXPECT_TRUE(IsSeparator(GBK("…"), 0));
  EXPECT_FALSE(IsSeparator(GBK("中"), 0));
  EXPECT_FALSE(IsSeparator("-", 0));
  // An index past the end of the text is answered with false.
  EXPECT_FALSE(IsSeparator("a", 5));
}

TEST(WordFilterText, HashSamplesAtMostSixteenSignedBytes) {
  EXPECT_EQ(HashText(""), 0xDEADBEEFu);
  EXPECT_EQ(HashText("a"), 0xDEADBEEFu + 97);
  // Bytes are added as signed values, so 0xff counts as -1 and lowers the start value by one.
  EXPECT_EQ(HashText("\xff"), 0xDEADBEEFu - 1);
  // 16 bytes: every second byte from the first.
  EXPECT_EQ(HashText("0123456789abcdef"), 0xDEADBEEFu + '0' + '2' + '4' + '6' + '8' + 'a' + 'c' + 'e');
  std::string text = "abc";
  ToLowerAscii(text, 0, 3);
  EXPECT_EQ(text, "abc");
  text = "ABCD";
  // Starting at 1 leaves the "A" alone, and the bound of 10 is cut to the four bytes there are.
  ToLowerAscii(text, 1, 10);
  EXPECT_EQ(text, "Abcd");
}

// Gives each test an empty word set and a home folder of its own, since gtest builds a new fixture
// for each test.
class WordFilterLists : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home / "data"); }

  ForbiddenWordSet words;  // what the filters load into and check against
  testsupport::TempDir home;
  // Must stay below home: members are built in order of declaration, and this one needs the
  // folder's path.
  testsupport::ScopedEnv env{"VORN_HOME", home.path()};
};

TEST_F(WordFilterLists, FindsListedWordsInsideLongerTexts) {
  std::string nine, ten;
  for (int i = 0; i < 9; ++i) nine += GBK("九");
  for (int i = 0; i < 10; ++i) ten += GBK("十");
  testsupport::WriteProtectedList(home / "data/forbidden.en", {"bad", "Upper", GBK("违规"), nine, ten});
  WordFilter files(0, words, testsupport::DefaultCodec());
  ASSERT_TRUE(files.Loaded());

  struct Case {
    std::string text;
    bool found;
  };
  // Only whole tokens are compared. With "-" between the two characters, no window equals the
  // listed pair. The nine-character word with one character on each side makes 11 units, and the
  // second of its three nine-unit windows is the match.
  const Case cases[] = {
      {"a BAD file", true},  // letters are compared in lower case
      {"badly", false},      // a run of letters is one word
      {"upper", false},      // a listed word with capitals never matches a word of letters
      {GBK("这是违规的文件"), true},
      {GBK("违") + "-" + GBK("规"), false},
      {GBK("前") + nine + GBK("后"), true},
      {ten, false},  // windows stop at nine units
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(files.ContainsForbiddenWord(c.text), c.found);
  }
}

TEST_F(WordFilterLists, ReportsTheFirstForbiddenTokenInLookUpOrder) {
  testsupport::WriteProtectedList(home / "data/forbidden.en", {"zz", GBK("违规")});
  WordFilter files(0, words, testsupport::DefaultCodec());
  std::string word;
  // The units are the two characters, the space and "zz". The listed pair stands first in the text
  // but is a window of two, so "zz" is reached before it and is reported in lower case.
  ASSERT_TRUE(files.FindForbiddenWord(GBK("违规") + " ZZ", word));
  EXPECT_EQ(word, "zz") << "single units are looked up before windows";
  word.clear();
  EXPECT_FALSE(files.FindForbiddenWord("clean", word));
  EXPECT_EQ(word, "");
}

TEST_F(WordFilterLists, BothListsFeedOneSetAndChatIsCheckedBySegment) {
  testsupport::WriteProtectedList(home / "data/forbidden.en", {"warez"});
  testsupport::WriteProtectedList(home / "data/msgfilt.en", {"spam", "xy"});
  WordFilter files(0, words, testsupport::DefaultCodec());
  WordFilter chat(1, words, testsupport::DefaultCodec());
  // This filter was built before the other one loaded "spam", so the look-up has to read the
  // shared set as it is now.
  EXPECT_TRUE(files.ContainsForbiddenWord("buy spam"));
  EXPECT_TRUE(chat.ContainsForbiddenWord("warez here"));
  EXPECT_TRUE(chat.ContainsInSegments("hello" + GBK("，") + "spam"));
  // "x" is dropped at the comma and "y" alone gives no token, so the listed "xy" cannot match
  // across the separator.
  EXPECT_FALSE(chat.ContainsInSegments("x,y")) << "only the last one-letter segment is left";
  EXPECT_TRUE(chat.ContainsForbiddenWord("XY"));
}

TEST_F(WordFilterLists, FiltersOfAnotherSetSeeNoneOfItsWords) {
  testsupport::WriteProtectedList(home / "data/forbidden.en", {"warez"});
  WordFilter files(0, words, testsupport::DefaultCodec());
  // Both filters share the home folder and the codec; only the set differs, which shows that words
  // belong to the set and not to the whole program.
  ForbiddenWordSet otherWords;
  WordFilter other(1, otherWords, testsupport::DefaultCodec());  // no message list to read
  EXPECT_TRUE(files.ContainsForbiddenWord("warez"));
  EXPECT_FALSE(other.ContainsForbiddenWord("warez"));
  EXPECT_TRUE(otherWords.empty());
}

TEST_F(WordFilterLists, MissingOrDamagedListsAddNothing) {
  WordFilter none(0, words, testsupport::DefaultCodec());
  EXPECT_FALSE(none.Loaded());
  std::string bytes = testsupport::ProtectedListBytes({"bad"});
  // One flipped bit must cause the whole list to be refused, with no word of it left in the set.
  bytes[20] ^= 1;
  std::ofstream(home / "data/msgfilt.en", std::ios::binary) << bytes;
  WordFilter damaged(1, words, testsupport::DefaultCodec());
  EXPECT_FALSE(damaged.Loaded());
  EXPECT_FALSE(damaged.ContainsForbiddenWord("bad"));
  EXPECT_TRUE(words.empty());
}

TEST(WordFilterSuffix, HidesBlockStoreFilesCaseSensitively) {
  ForbiddenWordSet words;
  // Needs no home folder, as only the suffixes are looked at here.
  WordFilter filter(2, words, testsupport::DefaultCodec());
  EXPECT_EQ(filter.HiddenSuffixes().size(), 2u);
  EXPECT_TRUE(filter.HasHiddenSuffix("movie.avi.map"));
  EXPECT_TRUE(filter.HasHiddenSuffix("movie.avi.blk"));
  EXPECT_FALSE(filter.HasHiddenSuffix("movie.avi.MAP"));
  // The dot is part of the suffix, so a file named just "map" stays visible.
  EXPECT_FALSE(filter.HasHiddenSuffix("map"));
  EXPECT_FALSE(filter.HasHiddenSuffix("movie.avi"));
}

}  // namespace
