/*
 * Checks how a file name is sorted into a type and how a protected word list is read from disk.
 * Such a list is a 16-byte MD5 digest followed by the encoded body it covers. ReadCheckedFile
 * returns 0 with the decoded text, -2 when the digest does not match and -1 when there is no
 * complete digest to read.
 */
#include "service/foundation/file_name_classifier.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/service/protected_list.h"
#include "tests/support/default_keys.h"
#include "tests/support/temp_dir.h"

namespace {

// An extension added while disabled counts once enabled, and is matched case-sensitively. Type 3
// needs a stem without anything but digits, and an empty stem passes: 2024.txt and .txt get it,
// a1.txt does not.
TEST(FileNameClassifier, ClassifiesOnlyWhenEnabled) {
  FileNameClassifier classifier;
  classifier.AddExtension("mp3");
  EXPECT_EQ(classifier.Classify("song.mp3"), 0) << "the service never enables it";
  classifier.SetEnabled(true);
  struct Case {
    const char* name;
    int type;
  };
  const Case cases[] = {{"song.mp3", 2}, {"v1.2.mp3", 2}, {"2024.txt", 3}, {".txt", 3},
                        {"a1.txt", 0},   {"noext", 0},    {"song.MP3", 0}};
  for (const auto& c : cases) EXPECT_EQ(classifier.Classify(c.name), c.type) << c.name;
}

class ReadCheckedFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned. Each call replaces the earlier content.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testsupport::TempDir dir;
  std::string path = dir / "list.en";
};

TEST_F(ReadCheckedFileTest, DecodesAnIntactFile) {
  std::string text;
  EXPECT_EQ(FileNameClassifier::ReadCheckedFile(Write(testsupport::ProtectedListBytes({"one", "two"})),
                                                testsupport::DefaultCodec(), text),
            0);
  EXPECT_EQ(text, "one\ntwo\n");
}

TEST_F(ReadCheckedFileTest, RefusesADigestThatDiffersInAnyByte) {
  for (int i : {0, 3, 4, 9, 15}) {
    std::string bytes = testsupport::ProtectedListBytes({"word"});
    // Flipping one bit always changes the byte, whatever the digest is.
    bytes[i] ^= 0x40;
    std::string text = "untouched";
    EXPECT_EQ(FileNameClassifier::ReadCheckedFile(Write(bytes), testsupport::DefaultCodec(), text), -2)
        << "digest byte " << i;
    EXPECT_EQ(text, "untouched");
  }
}

TEST_F(ReadCheckedFileTest, RefusesMissingEmptyAndShortFiles) {
  std::string text;
  testing::internal::CaptureStderr();
  EXPECT_EQ(FileNameClassifier::ReadCheckedFile(dir / "missing.en", testsupport::DefaultCodec(), text), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Error:\topen file "), std::string::npos);
  EXPECT_EQ(FileNameClassifier::ReadCheckedFile(Write(""), testsupport::DefaultCodec(), text), -1);
  // Fifteen bytes are one short of a digest.
  EXPECT_EQ(FileNameClassifier::ReadCheckedFile(Write(std::string(15, 'x')), testsupport::DefaultCodec(), text), -1);
}

TEST_F(ReadCheckedFileTest, BodyEndsAtItsFirstZeroByte) {
  // The digest covers every byte after it; the text stops at the zero byte.
  std::string body = testsupport::DefaultCodec().Encode("kept\n") + std::string(1, '\0') + "ignored";
  // Computed over the whole body, the zero byte and the tail included; a digest of the visible
  // part alone would give -2.
  MD5Digest digest;
  digest.Compute(body.data(), body.size());
  std::string text;
  EXPECT_EQ(FileNameClassifier::ReadCheckedFile(Write(std::string(reinterpret_cast<char*>(digest.bytes), 16) + body),
                                                testsupport::DefaultCodec(), text),
            0);
  EXPECT_EQ(text, "kept\n");
}

}  // namespace
