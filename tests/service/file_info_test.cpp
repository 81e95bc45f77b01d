/*
 * Checks the fingerprint, the type number and the XML element that a listed file gets. The helpers
 * rebuild the expected 4,100-byte sample by hand and digest it, so each digest is compared with
 * one made apart from the code under test. Real files in a temporary folder feed the digest tests,
 * while the XML test fills a FileInfo from a hand-made DirEntry and needs no file on disk.
 * SetFromDirEntry has to come before ComputeDigest or ToXml, which work on what it stored.
 */
#include "service/transfer/file_info.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/tagged_text.h"
#include "service/foundation/config_defaults.h"
#include "service/transfer/file_quick_digest.h"
#include "service/transfer/file_type_table.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Joins both blocks before the lookup, so the tests use the lists the service ships with rather
// than a copy.
std::string BuiltInFileTypes() { return svcxml::XmlGetValue(ConfigBlockA() + ConfigBlockB(), "FileTypes"); }

// The i / 251 term keeps the bytes from repeating every 256, so a sample taken at a wrong offset
// gives another digest. In Pattern(4100), byte 2048 is 8 but byte 2052 is 36.
std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

using testsupport::WriteBytes;

std::string DigestOf(const std::vector<uint8_t>& sample) {
  MD5Digest digest;
  digest.Compute(sample.data(), sample.size());
  return digest.ToHex();
}

// The sample of the first form: first 2,048 bytes, last 2,048 bytes, size word.
std::vector<uint8_t> EndsSample(const std::vector<uint8_t>& file) {
  // The file must hold at least 2,048 bytes, or the second copy would start before its data. The
  // size goes in low byte first: 4,100 is 0x1004, stored as 04 10 00 00.
  std::vector<uint8_t> sample(kQuickDigestSample, 0);
  std::memcpy(sample.data(), file.data(), 2048);
  std::memcpy(sample.data() + 2048, file.data() + file.size() - 2048, 2048);
  const uint32_t size = static_cast<uint32_t>(file.size());
  for (int i = 0; i < 4; ++i) sample[4096 + i] = static_cast<uint8_t>(size >> (8 * i));
  return sample;
}

TEST(FileQuickDigest, SampleFormsBySize) {
  testsupport::TempDir dir;
  const auto exact = Pattern(4100), over = Pattern(4101);
  WriteBytes(dir / "exact", exact);
  WriteBytes(dir / "over", over);
  WriteBytes(dir / "empty", std::string());

  // Up to 4,100 bytes the file itself (zero-filled) is digested.
  EXPECT_EQ(FileQuickDigest(dir / "exact"), DigestOf(exact));
  EXPECT_EQ(FileQuickDigest(dir / "empty"), DigestOf(std::vector<uint8_t>(4100, 0)));
  // 4,101 bytes: bytes 0-2,047, bytes 2,053-4,100 and 05 10 00 00.
  const auto sample = EndsSample(over);
  EXPECT_EQ(sample[4096], 0x05);
  EXPECT_EQ(sample[4097], 0x10);
  EXPECT_EQ(sample[2048], over[2053]);
  EXPECT_EQ(FileQuickDigest(dir / "over"), DigestOf(sample));
  EXPECT_EQ(FileQuickDigest(dir / "over").size(), 32u);

  // A failure gives an empty string, which cannot be mistaken for the digest of an empty file with
  // its 32 hex digits.
  EXPECT_EQ(FileQuickDigest(dir / "missing"), "");
  EXPECT_EQ(FileQuickDigest(dir.path()), "") << "a folder is not a file";
}

// A FIFO in a shared folder has no writer: opening it for reading the usual way waits for one
// for ever, which would hold the listing of its folder (and the peer's answer) up. It is no
// file to digest.
TEST(FileQuickDigest, AFifoIsRefusedAtOnceRatherThanWaitedOn) {
  testsupport::TempDir dir;
  const std::string fifo = dir / "pipe.mp3";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Run apart, so that a digest that waits shows as a failure instead of a hang of the suite.
  auto result = std::make_shared<std::promise<std::string>>();
  std::future<std::string> digest = result->get_future();
  // The thread owns a share of the promise and its own copy of the path, so it may outlive a
  // failed test. The future comes from a promise, not from std::async, so its destructor does not
  // wait for the thread either.
  std::thread([result, fifo] { result->set_value(FileQuickDigest(fifo)); }).detach();
  ASSERT_EQ(digest.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the digest waits on a FIFO";
  EXPECT_EQ(digest.get(), "");
}

TEST(FileQuickDigest, SmallFileIsPaddedWithZeros) {
  testsupport::TempDir dir;
  WriteBytes(dir / "ten", std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  std::vector<uint8_t> sample(4100, 0);
  for (int i = 0; i < 10; ++i) sample[i] = static_cast<uint8_t>(i + 1);
  EXPECT_EQ(FileQuickDigest(dir / "ten"), DigestOf(sample));
}

// At exactly 4,100 bytes the two ways part: FileQuickDigest takes the file whole, while
// ComputeDigest already takes both ends and the size word. The same file therefore has two
// digests, and a change that unites the limits fails here.
TEST(FileInfoDigest, ListedSizeChoosesTheSampleSoExactly4100BytesDiffer) {
  testsupport::TempDir dir;
  const auto exact = Pattern(4100);
  WriteBytes(dir / "exact.bin", exact);
  FileInfo entry(0, nullptr);
  DirEntry found{"exact.bin", dir.path(), "/", false, false, 4100, 0};
  entry.SetFromDirEntry(found, dir.path(), "/");
  entry.ComputeDigest();
  // bytes 0-2,047, bytes 2,052-4,099 and the size word
  EXPECT_EQ(entry.digest.ToHex(), DigestOf(EndsSample(exact)));
  EXPECT_NE(entry.digest.ToHex(), FileQuickDigest(dir / "exact.bin"));

  FileInfo folder(0, nullptr);
  folder.SetFromDirEntry(DirEntry{"sub", dir.path(), "/", true, false, 4096, 0}, dir.path(), "/");
  folder.ComputeDigest();
  EXPECT_EQ(folder.digest, MD5Digest()) << "folders get no digest";
  EXPECT_EQ(folder.Size(), 0u) << "a folder's own size is not listed";
}

// The last extension counts (a.tar.gz goes by gz), and 0 means no type. For dat the size decides
// too: 20,000,000 bytes pass and 5,000,000 do not. 0x80000000 reads as -2,147,483,648 when signed,
// so it falls below that bound despite being the larger number.
TEST(FileTypeTable, ClassifiesWithTheBuiltInLists) {
  FileTypeTable table;
  table.LoadFromText(BuiltInFileTypes());
  struct Case {
    const char* name;
    uint32_t size;
    int type;
  } cases[] = {
      {"A.JPG", 0, 1},
      {"song.mp3", 0, 2},
      {"movie.DAT", 20000000, 3},
      {"movie.DAT", 5000000, 0},
      {"x.jpeg1", 0, 0},
      {"noextension", 0, 0},
      {"a.blk", 0, 0},
      {"a.map", 0, 10},
      {"clip.sub", 0, 0},
      {"page.php3", 0, 0},
      {"a.tar.gz", 0, 4},
      {"setup.exe", 0, 6},
      {"huge.dat", 0x80000000u, 0},  // the size compares as a signed number
  };
  for (const auto& c : cases) EXPECT_EQ(table.Classify(c.name, c.size), c.type) << c.name << " " << c.size;
}

// The extension dup stands under Type1 and Type2 and gets 2, so the order of the lists matters.
TEST(FileTypeTable, LaterListsWinAndOddNumbersGiveZero) {
  FileTypeTable table;
  table.LoadFromText("<Type1>abc,dup,</Type1>\n<Type2>dup,</Type2>\n<Type255>bad,</Type255>\n");
  EXPECT_EQ(table.Classify("x.abc", 0), 1);
  EXPECT_EQ(table.Classify("x.dup", 0), 2);
  EXPECT_EQ(table.Classify("x.bad", 0), 0);
}

// The size is split into 32-bit halves: 5,000,000,000 is 1 * 4,294,967,296 + 705,032,704, hence SH
// 1 and SL 705032704. M is all zeros because ComputeDigest was not called.
TEST(FileInfoXml, FileAndFolderElements) {
  auto types = std::make_shared<FileTypeTable>();
  types->LoadFromText(BuiltInFileTypes());
  FileInfo file(12345, types);
  DirEntry found{"song.mp3", "/srv", "/music", false, false, 5000000000ull, 0};
  file.SetFromDirEntry(found, "/srv", "/music");
  // Set after SetFromDirEntry to give the expected text a fixed time. tm_year counts from 1900 and
  // tm_mon from 0, so 124 and 4 print as 2024-05.
  file.time = {};
  file.time.tm_year = 124;
  file.time.tm_mon = 4;
  file.time.tm_mday = 1;
  file.time.tm_hour = 12;
  file.time.tm_min = 34;
  file.time.tm_sec = 56;
  EXPECT_EQ(file.ToXml(),
            "<RI><RU>12345</RU>\n<RN>song.mp3</RN>\n<RP>/music</RP>\n<RE>mp3</RE>\n<RT>2</RT>\n"
            "<SL>705032704</SL>\n<SH>1</SH>\n<M>00000000000000000000000000000000</M>\n"
            "<T>2024-05-01 12:34:56 </T>\n<D/>\n<FT>0</FT>\n</RI>\n\r\n");

  FileInfo folder(7, types);
  folder.SetFromDirEntry(DirEntry{"sub", "/srv", "/", true, false, 4096, 0}, "/srv", "/");
  const std::string xml = folder.ToXml();
  EXPECT_NE(xml.find("<RT>128</RT>"), std::string::npos);
  EXPECT_NE(xml.find("<RE/>"), std::string::npos);
  EXPECT_EQ(xml.find("<M>"), std::string::npos) << "no digest without a size";
  EXPECT_EQ(xml.find("<FT>"), std::string::npos) << "folders carry no FT";
}

}  // namespace
