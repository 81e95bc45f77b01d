// The word-list files and the word filters against their fuzz seeds, prefixes and random edits of
// them, and the seed corpus replayed.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/word_lists.h"
#include "tests/support/default_keys.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::vector<FuzzSeed> Seeds() {
  const std::string words = "badword\nworse\n" + GBK("禁词") + "\n" + GBK("。") + "\nno line feed";
  std::string damaged = SealedWordList(testsupport::DefaultCodec().Encode(words));
  damaged[0] ^= 1;
  return {
      {"words", BytesOf(words), true},
      {"chat_with_separators", BytesOf(GBK("你好，badword。") + "Worse!" + std::string(1, '\xB0')), true},
      {"list_file", BytesOf(SealedWordList(testsupport::DefaultCodec().Encode(words))), true},
      {"list_file_not_base64", BytesOf(SealedWordList("not base64\n")), true},
      {"list_file_damaged", BytesOf(damaged), true},
      {"zero_byte_inside", BytesOf(std::string("ab\ncd\0ef\n", 9)), true},
      {"empty", {}, true},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedWordLists(data, size); }

// A well-formed file is read as the whole input, as the body of a file and as the words of one.
TEST(WordListsRobustnessTest, AListFileReadsThreeWays) {
  EXPECT_EQ(testsupport::FeedExactly(Feed, Seeds()[2].bytes), 3u);
  EXPECT_EQ(testsupport::FeedExactly(Feed, Seeds()[0].bytes), 2u);
}

VORN_FUZZ_REPLAY_TESTS(WordListsRobustnessTest, Feed, Seeds, "word_lists", 300, 20240618)

}  // namespace
