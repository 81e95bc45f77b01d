#include "ui/core/sensitive_words.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/md5.h"
#include "common/text_codec.h"
#include "tests/support/default_keys.h"
#include "tests/support/temp_dir.h"

namespace {

// The word file: 16-byte head starting with the first 4 bytes of the body's MD5, then the body.
std::string WordFile(const std::string& words, bool fullDigest = true) {
  const std::string body = testsupport::DefaultCodec().Encode(words);
  MD5Digest digest;
  digest.Compute(body.data(), body.size());
  std::string head(reinterpret_cast<const char*>(digest.bytes), 16);
  if (!fullDigest) head.replace(4, 12, 12, 'x');
  return head + body;
}

class SensitiveWordsTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(home_ / "data"); }
  void Write(const std::string& bytes) const { std::ofstream(home_ / "data/forbidden.en", std::ios::binary) << bytes; }
  bool Load(SensitiveWordList& list) const {
    return LoadForbiddenWords(home_.path(), testsupport::DefaultCodec(), list);
  }

  testsupport::TempDir home_;
};

TEST_F(SensitiveWordsTest, LoadsTheWordFile) {
  Write(WordFile("bad\nworse  " + GBK("违规") + "\r\n\tlast", false));  // only 4 head bytes count
  SensitiveWordList list;
  ASSERT_TRUE(Load(list));
  EXPECT_EQ(list.words, (std::vector<std::string>{"bad", "worse", GBK("违规"), "last"}));
}

TEST_F(SensitiveWordsTest, RefusesMissingShortAndDamagedFiles) {
  SensitiveWordList list;
  EXPECT_FALSE(Load(list));  // missing

  Write(std::string(16, '\0'));
  EXPECT_FALSE(Load(list));  // exactly the head

  std::string damaged = WordFile("bad words");
  damaged.back() ^= 1;
  Write(damaged);
  EXPECT_FALSE(Load(list));
  EXPECT_TRUE(list.words.empty());
  EXPECT_FALSE(ContainsSensitiveWord(list, "bad words"));
}

TEST_F(SensitiveWordsTest, FindsWordsWhateverTheCaseAndSpacing) {
  SensitiveWordList list{{"", "warez", GBK("违规")}};
  struct Case {
    std::string text;
    bool found;
  };
  const std::vector<Case> cases = {
      {"free WAREZ here", true}, {"w a\tr\ne z", true}, {"x" + GBK("违 规") + "y", true},
      {"ware z2", true},         {"software", false},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ContainsSensitiveWord(list, c.text), c.found) << c.text;
}

TEST_F(SensitiveWordsTest, SecondBytesOfDoubleByteCharactersAreNotLowerCased) {
  // 0x81 0x41 and 0x81 0x61 are two different characters; folding the second byte as a letter
  // would turn the first into the second.
  SensitiveWordList list{{"\x81\x61"}};
  EXPECT_FALSE(ContainsSensitiveWord(list, "\x81\x41"));
  EXPECT_TRUE(ContainsSensitiveWord(list, "x\x81\x61"));
}

}  // namespace
