#include "common/log_file_bound.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using testsupport::ReadBytes;

// A log file in a folder of its own, appended to through a descriptor (as the run command and
// the desktop program hand the service its log) and a second descriptor onto the same file (the
// service's standard error); bounds are small so that a few writes pass them.
class LogFileBoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out = Open(log);
    err = ::dup(out);
  }
  void TearDown() override {
    ::close(out);
    ::close(err);
  }
  static int Open(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644); }
  // Writes through a descriptor and tells the bound, as the log does.
  static void Write(LogFileBound& bound, int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    bound.Wrote(fd, bytes.size());
  }
  static mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
  }

  testsupport::TempDir dir;
  const std::string log = dir / "VornSvr.log";
  const std::string aside = dir / "VornSvr.log.1";
  int out = -1;
  int err = -1;
};

TEST_F(LogFileBoundTest, PastTheBoundTheFileIsMovedAsideAndBothDescriptorsWriteANewOne) {
  LogFileBound bound(log, 10, out, err);
  ASSERT_TRUE(bound.Holds());
  Write(bound, out, "12345");
  Write(bound, err, "6789");
  EXPECT_FALSE(std::filesystem::exists(aside)) << "9 bytes are under the bound";
  // The write that passes the bound stays with the old file; the next ones go to the new one.
  Write(bound, out, "ab\n");
  EXPECT_EQ(ReadBytes(aside), "123456789ab\n");
  EXPECT_EQ(ReadBytes(log), "");
  EXPECT_EQ(ModeOf(log), 0600u) << "the new file is the user's alone";
  Write(bound, out, "out\n");
  Write(bound, err, "err\n");
  EXPECT_EQ(ReadBytes(log), "out\nerr\n");
  // Once more past it: the new file replaces the old one aside, and no other is kept.
  Write(bound, out, "more\n");
  EXPECT_EQ(ReadBytes(aside), "out\nerr\nmore\n");
  EXPECT_EQ(ReadBytes(log), "");
  EXPECT_FALSE(std::filesystem::exists(log + ".2"));
}

// A log that a run before this one left past the bound is moved aside at the start.
TEST_F(LogFileBoundTest, AFilePastTheBoundAtTheStartIsMovedAsideAtOnce) {
  std::ofstream(log) << std::string(20, 'o');
  LogFileBound bound(log, 10, out, err);
  EXPECT_TRUE(bound.Holds());
  EXPECT_EQ(ReadBytes(aside), std::string(20, 'o')) << "past the bound at the start";
  Write(bound, out, "x");
  EXPECT_EQ(ReadBytes(log), "x");
}

// Output that is not the named file is never touched.
TEST_F(LogFileBoundTest, OutputElsewhereIsLeftAlone) {
  const std::string other = dir / "other.log";
  const int elsewhere = Open(other);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  struct Case {
    const char* what;
    int fd;
  } cases[] = {{"a file of another name", elsewhere}, {"a pipe", pipeEnds[1]}};
  for (const Case& c : cases) {
    LogFileBound bound(log, 1, c.fd, err);
    EXPECT_FALSE(bound.Holds()) << c.what;
    bound.Wrote(c.fd, 100);
    bound.Wrote(err, 100);
    EXPECT_FALSE(std::filesystem::exists(aside)) << c.what;
  }
  // Standard error on a file of its own stays there when standard output's file is moved.
  LogFileBound bound(log, 1, out, elsewhere);
  Write(bound, elsewhere, "to the other file\n");
  EXPECT_FALSE(std::filesystem::exists(aside)) << "what the other descriptor wrote does not count";
  Write(bound, out, "log\n");
  EXPECT_EQ(ReadBytes(aside), "log\n");
  Write(bound, elsewhere, "still there\n");
  EXPECT_EQ(ReadBytes(other), "to the other file\nstill there\n");
  ::close(elsewhere);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// A name that someone else moved or replaced is no longer the log's: it is left alone.
TEST_F(LogFileBoundTest, ANameThatNoLongerNamesTheFileIsLeftAlone) {
  LogFileBound bound(log, 10, out, err);
  ASSERT_EQ(std::rename(log.c_str(), (dir / "kept-by-someone").c_str()), 0);
  std::ofstream(log) << "someone else's";
  Write(bound, out, std::string(20, 'x'));
  EXPECT_FALSE(bound.Holds());
  EXPECT_EQ(ReadBytes(log), "someone else's");
  EXPECT_FALSE(std::filesystem::exists(aside));
}

// When the file cannot be moved aside, the log says so in the file and goes on without a bound.
TEST_F(LogFileBoundTest, AFileThatCannotBeMovedAsideIsSaidAndNoLongerBounded) {
  std::filesystem::create_directories(aside + "/in-the-way");
  LogFileBound bound(log, 10, out, err);
  Write(bound, out, std::string(10, 'x'));
  EXPECT_FALSE(bound.Holds());
  const std::string text = ReadBytes(log);
  EXPECT_EQ(text.rfind(std::string(10, 'x') + log + " cannot be moved to " + aside + ": ", 0), 0u) << text;
  EXPECT_NE(text.find("; it is no longer kept under its bound\n"), std::string::npos) << text;
  Write(bound, out, std::string(10, 'y'));
  EXPECT_TRUE(std::filesystem::is_directory(aside));
}

}  // namespace
