/*
 * Checks the MD5 code against known digests and against itself. CMD5 takes a message in pieces
 * through Update and gives the digest in Final, while MD5Digest holds the 16 bytes and computes,
 * compares, XORs and converts them to and from hex text. Transform is also run alone on one
 * hand-padded block, with the result read straight from the OpenSSL context inside CMD5.
 */
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "common/md5.h"

namespace {

struct Vector {
  const char* message;
  const char* hex;
};

// The test suite of RFC 1321, appendix A.5.
const Vector kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

std::string HexOf(const uint8_t digest[16]) {
  MD5Digest d;
  std::memcpy(d.bytes, digest, 16);
  return d.ToHex();
}

TEST(Md5Test, Rfc1321Vectors) {
  for (const Vector& v : kRfc1321) {
    MD5Digest digest;
    // Each message goes through both ways in, Compute and the Update and Final pair. strlen is
    // enough because no message holds a zero byte.
    digest.Compute(v.message, std::strlen(v.message));
    EXPECT_EQ(digest.ToHex(), v.hex) << '"' << v.message << '"';

    CMD5 md5;
    md5.Update(v.message, std::strlen(v.message));
    uint8_t out[16];
    md5.Final(out);
    EXPECT_EQ(HexOf(out), v.hex) << '"' << v.message << '"';
  }
}

TEST(Md5Test, PiecewiseUpdatesEqualOneShot) {
  // Lengths around the 64-byte block and the 56-byte padding boundary, split at awkward points.
  std::vector<uint8_t> data(1000);
  // 131 is odd, so the values repeat only after 256 bytes (7, 138, 13, ...) and neighbouring
  // 64-byte blocks differ; a block lost or doubled changes the input.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + 7);
  // 55 bytes, the 0x80 mark and the 8-byte length fill exactly one block (55 + 1 + 8 = 64); 56
  // bytes need a second one. 119 and 120 are the same pair one block later.
  const size_t lengths[] = {55, 56, 63, 64, 65, 119, 120, 127, 128, 129, 1000};
  const size_t splits[] = {0, 1, 3, 55, 56, 63, 64, 65, 127};
  for (size_t length : lengths) {
    MD5Digest whole;
    whole.Compute(data.data(), length);
    for (size_t split : splits) {
      if (split > length) continue;
      CMD5 md5;
      md5.Update(data.data(), split);
      // An empty update between the pieces must leave the state as it is.
      md5.Update(data.data() + split, 0);
      md5.Update(data.data() + split, length - split);
      MD5Digest pieces;
      md5.Final(pieces.bytes);
      EXPECT_EQ(pieces, whole) << "length " << length << " split " << split;
    }
    // One byte at a time.
    CMD5 md5;
    for (size_t i = 0; i < length; ++i) md5.Update(&data[i], 1);
    MD5Digest bytewise;
    md5.Final(bytewise.bytes);
    EXPECT_EQ(bytewise, whole) << "length " << length;
  }
}

TEST(Md5Test, ContextIsReusableAfterFinal) {
  CMD5 md5;
  md5.Update("abc", 3);
  uint8_t first[16];
  md5.Final(first);
  // Final leaves the context ready for a new message, so this hashes "a" and not "abca".
  md5.Update("a", 1);
  uint8_t second[16];
  md5.Final(second);
  EXPECT_EQ(HexOf(first), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(HexOf(second), "0cc175b9c0f1b6a831c399e269772661");
}

TEST(Md5Test, TransformIsTheCompressionFunction) {
  // "abc" padded by hand into one block: after Transform the state words are MD5("abc").
  uint8_t block[64] = {'a', 'b', 'c', 0x80};
  block[56] = 24;  // the message length in bits, little-endian
  CMD5 md5;
  // Neither Update nor Final runs, so the state has taken in exactly this one block.
  md5.Transform(block);
  // CMD5 is standard-layout with the OpenSSL context as its only member.
  static_assert(std::is_standard_layout_v<CMD5> && sizeof(CMD5) == sizeof(MD5_CTX));
  const MD5_CTX* ctx = reinterpret_cast<const MD5_CTX*>(&md5);
  MD5Digest got;
  const uint32_t words[4] = {ctx->A, ctx->B, ctx->C, ctx->D};
  for (int i = 0; i < 4; ++i) {
    // Each state word goes out lowest byte first: A = 0x98500190 becomes 90 01 50 98.
    for (int b = 0; b < 4; ++b) got.bytes[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
  EXPECT_EQ(got.ToHex(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5DigestTest, ClearWordsAndXor) {
  MD5Digest digest;
  digest.Compute("abc", 3);
  MD5Digest same = digest.XorWords(0, 0, 0, 0);
  EXPECT_EQ(same, digest);

  // 90 01 50 98 | 3c d2 4f b0 | d6 96 3f 7d | 28 e1 7f 72
  EXPECT_EQ(digest.Word(0), 0x98500190u);
  EXPECT_EQ(digest.Word(3), 0x727fe128u);
  // Words are read little-endian, so the 1 changes word 1's first byte (3c to 3d) and 0x80000000
  // word 2's last (7d to fd). Word 0 XORed with itself gives zero, and word 3 is inverted whole.
  MD5Digest mixed = digest.XorWords(0x98500190u, 1, 0x80000000u, 0xFFFFFFFFu);
  EXPECT_EQ(mixed.ToHex(),
            "00000000"
            "3dd24fb0"
            "d6963ffd"
            "d71e808d");
  EXPECT_EQ(digest.ToHex(), "900150983cd24fb0d6963f7d28e17f72");  // unchanged
  EXPECT_FALSE(mixed == digest);

  digest.Clear();
  EXPECT_EQ(digest.ToHex(), std::string(32, '0'));
  EXPECT_EQ(digest, MD5Digest{});
}

TEST(Md5DigestTest, HexTextAssignAndEquals) {
  MD5Digest digest;
  digest.Compute("abc", 3);
  MD5Digest parsed;
  parsed.FromHexText(digest.ToHex());
  EXPECT_TRUE(parsed.Equals(digest));

  parsed.FromHexText("");
  EXPECT_EQ(parsed.ToHex(), std::string(32, '0'));
  parsed.FromHexText("9001");  // a short text: the missing pairs read as 0
  EXPECT_EQ(parsed.ToHex(), "9001" + std::string(28, '0'));
  // Upper-case digits end a pair's number: "3C" reads as 3, "D2" as 0.
  parsed.FromHexText("900150983CD24FB0D6963F7D28E17F72");
  // The digit before a capital counts alone: "4F" becomes 04, not 40, and "B0" becomes 00. Pairs
  // without a capital, such as "96", keep their value and place.
  EXPECT_EQ(parsed.ToHex(),
            "90015098"
            "03000400"
            "00960307"
            "28000772");

  MD5Digest copy;
  copy.Assign(digest.bytes);
  EXPECT_TRUE(copy.Equals(digest));
  // Flipping one bit of the last byte shows that Equals looks at the end of the digest too.
  copy.bytes[15] ^= 1;
  EXPECT_FALSE(copy.Equals(digest));
}

}  // namespace
