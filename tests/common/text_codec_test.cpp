/*
 * Checks three layers that build on each other: plain base64, the scrambling of bytes in place
 * with a pair of numbers or a text key, and the codec whose encoded form is base64 that differs
 * from that of the plain text. A last group checks how the keys are loaded. The fixture points the
 * configuration folder at a fresh directory before each test, so a key written by one test cannot
 * reach the next. Some expected values are fixed strings, since a round trip alone would still
 * pass if both directions changed together.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/keys.h"
#include "common/text_codec.h"
#include "platform/registry.h"

namespace {

// Every test reads its keys from an empty key file folder of its own; the codec has the built-in
// key.
class TextCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vorn-codec-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    sandbox_ = pattern;
    // Copied into a string because the pointer from getenv may no longer be valid after the setenv
    // below.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) oldConfig_ = old;
    ::setenv("XDG_CONFIG_HOME", sandbox_.c_str(), 1);
  }
  void TearDown() override {
    // An optional tells a variable that was unset from one that was set to an empty text; each is
    // put back as it was.
    if (oldConfig_) {
      ::setenv("XDG_CONFIG_HOME", oldConfig_->c_str(), 1);
    } else {
      ::unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(sandbox_);
  }

  std::string sandbox_;
  std::optional<std::string> oldConfig_;
  // Built from the default keys when the fixture is constructed, so key values written later in a
  // test do not change it.
  const TextCodec codec_{DefaultKeys().codecKey};
};

// Takes the text by value: the scramble works in place, and the caller's string has to stay as it
// was for the comparisons.
std::string Scrambled(std::string text, uint32_t k1, uint32_t k2) {
  ScrambleBytes(reinterpret_cast<uint8_t*>(text.data()), text.size(), k1, k2);
  return text;
}

TEST_F(TextCodecTest, Base64EncodeAndDecodeTable) {
  struct Case {
    std::string bytes;
    const char* text;
  };
  // RFC 4648 section 10, plus bytes that use "+" and "/".
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xff\xfe\xfd", "//79"},
      {"\xfb\xef", "++8="},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64Encode(c.bytes.data(), c.bytes.size()), c.text) << c.text;
    EXPECT_TRUE(IsValidBase64(c.text)) << c.text;
    // Three bytes for each group of four characters, plus one so that the buffer is not empty for
    // the empty text. "Zg==" gets 4 / 4 * 3 + 1 = 4 bytes, of which one is used.
    std::vector<uint8_t> out(std::strlen(c.text) / 4 * 3 + 1, 0xAA);
    size_t n = Base64Decode(c.text, out.data());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), n), c.bytes) << c.text;
  }
}

TEST_F(TextCodecTest, Base64DecodeLengthsAndBounds) {
  uint8_t out[16];
  // The fill value shows which bytes the decoder has written.
  std::memset(out, 0xAA, sizeof out);
  EXPECT_EQ(Base64Decode("Zm9vY", out), 0u);  // not a multiple of 4: nothing written
  EXPECT_EQ(out[0], 0xAA);
  EXPECT_EQ(Base64Decode("", out), 0u);
  EXPECT_EQ(Base64Decode("QQ==", out), 1u);
  EXPECT_EQ(Base64Decode("QUI=", out), 2u);
  EXPECT_EQ(Base64Decode("QUJD", out), 3u);

  // Never beyond 3 bytes per group, whatever the characters.
  std::memset(out, 0xAA, sizeof out);
  // Eight characters are two groups, so at most bytes 0 to 5 may change and 6 to 15 must keep the
  // fill value.
  Base64Decode("!!!!@@@@", out);
  for (size_t i = 6; i < sizeof out; ++i) EXPECT_EQ(out[i], 0xAA) << i;
}

TEST_F(TextCodecTest, InvalidBase64IsRecognisedAndDecodesToEmptyText) {
  // Wrong lengths, padding that is too long or followed by more text, and characters outside the
  // alphabet, line ends and blanks included. The codec answers all of them with an empty text,
  // which is also its answer for an empty input; only IsValidBase64 tells the two apart.
  const char* invalid[] = {"Zg=", "Zm9vY", "Z===", "====", "Zg==Zm9v", "Zm=v", "Zm9v\n", "Zm 9", "Zm9*", "Zm9v\r\n"};
  for (const char* text : invalid) {
    EXPECT_FALSE(IsValidBase64(text)) << text;
    EXPECT_EQ(codec_.Decode(text), "") << text;
  }
}

TEST_F(TextCodecTest, ScrambleIsSelfInverseAndRepeatsEveryEightBytes) {
  const uint32_t k1 = 0x11223344u, k2 = 0xA5C3E781u;
  // Nine bytes are one more than the pattern is long, so the last one shows the pattern starting
  // over.
  const std::string zeros(9, '\0');
  const std::string once = Scrambled(zeros, k1, k2);
  EXPECT_NE(once, zeros);
  EXPECT_EQ(once[8], once[0]);  // byte 8 uses the first pattern byte again
  EXPECT_EQ(Scrambled(once, k1, k2), zeros);

  const std::string text = "a longer text that spans several rounds of the pattern";
  EXPECT_EQ(Scrambled(Scrambled(text, k1, k2), k1, k2), text);
  EXPECT_EQ(Scrambled(text, 0, 0), text);  // all-zero key bytes change nothing

  uint8_t untouched = 0x5A;
  // A length of zero must not touch the byte that the pointer leads to.
  ScrambleBytes(&untouched, 0, k1, k2);
  EXPECT_EQ(untouched, 0x5A);
}

TEST_F(TextCodecTest, EveryKeyBitChangesTheScramble) {
  const uint32_t k1 = 0x0F1E2D3Cu, k2 = 0x4B5A6978u;
  // Eight bytes cover the pattern once, so a key bit that affects any place in it shows up here.
  const std::string zeros(8, '\0');
  const std::string base = Scrambled(zeros, k1, k2);
  for (int bit = 0; bit < 32; ++bit) {
    EXPECT_NE(Scrambled(zeros, k1 ^ (1u << bit), k2), base) << "k1 bit " << bit;
    EXPECT_NE(Scrambled(zeros, k1, k2 ^ (1u << bit)), base) << "k2 bit " << bit;
  }
}

TEST_F(TextCodecTest, ScrambleWithTextKey) {
  const std::string text = "word list line";
  std::string a = text, b = text;
  ScrambleWithTextKey(reinterpret_cast<uint8_t*>(a.data()), a.size(), "first key");
  ScrambleWithTextKey(reinterpret_cast<uint8_t*>(b.data()), b.size(), "second key");
  EXPECT_NE(a, text);
  EXPECT_NE(a, b);
  ScrambleWithTextKey(reinterpret_cast<uint8_t*>(a.data()), a.size(), "first key");
  EXPECT_EQ(a, text);
}

// A word is scrambled as its four bytes, low byte first, and scrambling twice gives it back.
TEST_F(TextCodecTest, ScrambleWordWithTextKey) {
  // The low byte of 0x12345678 is 0x78, so the array below starts with it. The bytes are spelled
  // out to keep the expected result independent of the byte order of the machine.
  const uint32_t word = 0x12345678;
  uint8_t bytes[4] = {0x78, 0x56, 0x34, 0x12};
  ScrambleWithTextKey(bytes, sizeof bytes, "key time");
  const uint32_t scrambled = ScrambleWordWithTextKey(word, "key time");
  // Each byte is widened before the shift; otherwise it would become a signed int, and a high byte
  // of 0x80 or more would be shifted into the sign bit.
  EXPECT_EQ(scrambled, static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  EXPECT_NE(scrambled, word);
  EXPECT_EQ(ScrambleWordWithTextKey(scrambled, "key time"), word);
}

TEST_F(TextCodecTest, EncodeDecodeRoundTrip) {
  const std::string texts[] = {
      "",
      "a",
      "seven77",
      "eight888",
      "nine99999",
      "p@ssw0rd with blanks",
      GBK("中文密码测试"),
      std::string(300, 'x') + GBK("尾"),
  };
  for (const std::string& text : texts) {
    std::string encoded = codec_.Encode(text);
    EXPECT_TRUE(IsValidBase64(encoded)) << encoded;
    // Every started group of three bytes takes four characters: 7 bytes give (7 + 2) / 3 * 4 = 12,
    // and so do 8 and 9.
    EXPECT_EQ(encoded.size(), (text.size() + 2) / 3 * 4);
    if (!text.empty()) {
      EXPECT_NE(encoded, Base64Encode(text.data(), text.size()));
    }
    EXPECT_EQ(codec_.Decode(encoded), text) << encoded;
  }
  EXPECT_EQ(codec_.Encode(""), "");
  EXPECT_EQ(codec_.Decode(""), "");
}

TEST_F(TextCodecTest, DecodedTextEndsAtAZeroByte) {
  // The explicit length keeps the zero byte and what follows it; without it the string would
  // already end after "ab" and the test would prove nothing.
  const std::string withZero("ab\0cd", 5);
  EXPECT_EQ(codec_.Decode(codec_.Encode(withZero)), "ab");
}

TEST_F(TextCodecTest, DefaultKeyIsStable) {
  // Stored passwords and files of other deliverables rely on this exact form.
  EXPECT_EQ(codec_.Encode("Vorn"), "EM/KEg==");
  std::string line = "word list line";
  ScrambleWithTextKey(reinterpret_cast<uint8_t*>(line.data()), line.size(), "first key");
  EXPECT_EQ(line, "\x6a\xd5\x6e\x22\xa1\xa5\xe5\xd7\x69\x9a\x70\x2f\xef\xac");
  EXPECT_FALSE(DefaultKeys().cardCheck.empty());
}

TEST_F(TextCodecTest, KeyFileOverridesTheDefaults) {
  const Keys defaults = DefaultKeys();
  // Read before anything is written, so this is the result without a key file.
  const Keys withoutFile = LoadKeys();
  EXPECT_EQ(withoutFile.codecKey.k1, defaults.codecKey.k1);
  EXPECT_EQ(withoutFile.codecKey.k2, defaults.codecKey.k2);
  EXPECT_EQ(withoutFile.cardCheck, defaults.cardCheck);
  const std::string encodedWithDefault = codec_.Encode("secret");

  // Two hexadecimal numbers with a colon between them, in capitals or small letters: the second
  // half mixes both.
  ASSERT_TRUE(platform::SetRegistryValue("Keys", "CodecKey", "01234567:89ABcdef"));
  ASSERT_TRUE(platform::SetRegistryValue("Keys", "CardCheck", "other check"));
  const Keys loaded = LoadKeys();
  EXPECT_EQ(loaded.codecKey.k1, 0x01234567u);
  EXPECT_EQ(loaded.codecKey.k2, 0x89ABCDEFu);
  EXPECT_EQ(loaded.cardCheck, "other check");

  // Codecs of both keys live side by side; each reads only its own texts.
  const TextCodec overridden(loaded.codecKey);
  const std::string encodedWithOverride = overridden.Encode("secret");
  EXPECT_NE(encodedWithOverride, encodedWithDefault);
  EXPECT_EQ(overridden.Decode(encodedWithOverride), "secret");
  EXPECT_NE(overridden.Decode(encodedWithDefault), "secret");
  EXPECT_EQ(codec_.Encode("secret"), encodedWithDefault);
  EXPECT_EQ(codec_.Decode(encodedWithDefault), "secret");

  // A malformed key leaves the default in force, and an empty check text the default check.
  for (const char* bad : {"", "1234", "1:", ":1", "123456789:1", "12g4:1", "1:2:3"}) {
    // The cases are a missing half, nine digits where 32 bits hold eight, a character that is no
    // hex digit, and a third part. Both halves are checked, as "1:" must not replace k1 alone.
    ASSERT_TRUE(platform::SetRegistryValue("Keys", "CodecKey", bad));
    const Keys read = LoadKeys();
    EXPECT_EQ(read.codecKey.k1, defaults.codecKey.k1) << bad;
    EXPECT_EQ(read.codecKey.k2, defaults.codecKey.k2) << bad;
  }
  ASSERT_TRUE(platform::SetRegistryValue("Keys", "CardCheck", ""));
  EXPECT_EQ(LoadKeys().cardCheck, defaults.cardCheck);
}

}  // namespace
