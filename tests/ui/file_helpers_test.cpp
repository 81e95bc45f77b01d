#include "ui/core/file_helpers.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::WriteBytes;

class FileHelpersTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
};

TEST_F(FileHelpersTest, WholeFileReadsAndWritesUseTextLineEnds) {
  const std::string path = dir_ / "a.txt";
  EXPECT_TRUE(WriteStringToFile(path, "one\ntwo\n"));
  EXPECT_EQ(testsupport::ReadBytes(path), "one\r\ntwo\r\n");
  EXPECT_EQ(ReadFileToString(path), "one\ntwo\n");

  EXPECT_TRUE(AppendStringToFile(path, "three\n"));
  EXPECT_EQ(testsupport::ReadBytes(path), "one\r\ntwo\r\nthree\r\n");
  EXPECT_TRUE(AppendStringToFile(dir_ / "new.txt", "x"));  // made when missing
  EXPECT_FALSE(AppendStringToFile(dir_ / "new.txt", ""));

  EXPECT_FALSE(WriteStringToFile(path, ""));  // truncates, but wrote nothing
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_FALSE(WriteStringToFile(dir_ / "no/such/folder.txt", "x"));

  WriteBytes(path, std::string("before\0after", 12));
  EXPECT_EQ(ReadFileToString(path), "before");
  EXPECT_EQ(ReadFileToString(dir_ / "missing"), "");
}

TEST_F(FileHelpersTest, FileExists) {
  WriteBytes(dir_ / "f", "x");
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(FileExists(dir_ / "f"));
  EXPECT_TRUE(FileExists(dir_.path()));
  EXPECT_FALSE(FileExists(dir_ / "missing"));
}

TEST_F(FileHelpersTest, LineReaders) {
  const std::string path = dir_ / "lines.txt";
  WriteBytes(path, "a\r\nb\r\n");
  EXPECT_EQ(ReadTextFileLines(path), "a\nb");
  EXPECT_EQ(ReadTextFile(path), "a\r\nb\r\n");

  WriteBytes(path, "a\nb");  // a last line without a line feed counts like the others
  EXPECT_EQ(ReadTextFileLines(path), "a\nb");
  EXPECT_EQ(ReadTextFile(path), "a\r\nb\r\n");

  WriteBytes(path, "a\n\n");  // an empty line counts as a line
  EXPECT_EQ(ReadTextFileLines(path), "a\n");
  EXPECT_EQ(ReadTextFile(path), "a\r\n\r\n");

  EXPECT_EQ(ReadTextFile(dir_ / "missing"), "");
  EXPECT_EQ(ReadTextFileLines(dir_ / "missing"), "");
  WriteBytes(path, "");
  EXPECT_EQ(ReadTextFileLines(path), "");
}

// A long line (a long share path, the card) must not end the reading: every line after it
// would be lost to the reader and, through the editors, to the file.
TEST_F(FileHelpersTest, LongLinesAreReadWhole) {
  const std::string path = dir_ / "long.txt";
  const std::string longLine(300, 'x');
  const std::string veryLong(5000, 'y');
  WriteBytes(path, "a\r\n" + longLine + "\r\n" + veryLong + "\r\nz\r\n");
  EXPECT_EQ(ReadTextFileLines(path), "a\n" + longLine + "\n" + veryLong + "\nz");
  EXPECT_EQ(ReadTextFile(path), "a\r\n" + longLine + "\r\n" + veryLong + "\r\nz\r\n");
}

TEST_F(FileHelpersTest, ReadFileTailTakesTheLast51200Bytes) {
  const std::string path = dir_ / "chat.log";
  std::string bytes;
  for (int i = 0; bytes.size() < 60000; ++i) bytes += "line " + std::to_string(i) + " of the chat\n";
  bytes.resize(60000);
  WriteBytes(path, bytes);
  EXPECT_EQ(ReadFileTail(path, false), bytes.substr(8800));

  // With line ends added every piece (a line, or 1,022 characters of a longer one) gets "\r\n".
  WriteBytes(path, "ab\n" + std::string(1500, 'x') + "\nc");
  EXPECT_EQ(ReadFileTail(path, true),
            "ab\n\r\n" + std::string(1022, 'x') + "\r\n" + std::string(478, 'x') + "\n\r\nc\r\n");
  WriteBytes(path, "ab\r\ncd\r\n");
  EXPECT_EQ(ReadFileTail(path, true), "ab\n\r\ncd\n\r\n");
  // The served log's lines end in CR CR LF: one line end each, a lone CR inside a line kept.
  WriteBytes(path, "\r\r\n[010002]\r\r\na\rb\r\n");
  EXPECT_EQ(ReadFileTail(path, true), "\n\r\n[010002]\n\r\na\rb\n\r\n");

  EXPECT_EQ(ReadFileTail(dir_ / "missing", true), "");
}

TEST_F(FileHelpersTest, DeleteFilesInDirKeepsSubFolders) {
  const std::string folder = dir_ / "chat";
  std::filesystem::create_directories(folder + "/sub");
  WriteBytes(folder + "/one", "1");
  WriteBytes(folder + "/two", "2");
  EXPECT_TRUE(DeleteFilesInDir(folder + "/"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/one"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/two"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/sub"));
  EXPECT_FALSE(DeleteFilesInDir(dir_ / "missing/"));
}

}  // namespace
