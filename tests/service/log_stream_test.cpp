/*
 * Checks that a LogStream writes to standard output until a file opens successfully, and that it
 * then owns the file's stream.
 */
#include "service/messages/log_stream.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

std::string ReadAll(const std::string& path) { return testsupport::ReadBytes(path); }

TEST(LogStream, WritesToStandardOutputUntilAFileIsOpened) {
  testsupport::TempDir folder;
  ASSERT_FALSE(folder.path().empty());
  const std::string path = folder / "vornsvr.log";
  {
    std::ofstream old(path);
    old << "left from the last run";
  }

  LogStream log;
  EXPECT_EQ(&log.Stream(), &std::cout);
  EXPECT_FALSE(log.OwnsStream());
  // Opening a file does not create its folder, so the absent "missing" folder makes this fail.
  EXPECT_FALSE(log.Open(folder / "missing/vodlog.txt"));
  EXPECT_EQ(&log.Stream(), &std::cout) << "a failed open keeps the old stream";

  ASSERT_TRUE(log.Open(path));
  EXPECT_TRUE(log.OwnsStream());
  EXPECT_EQ(ReadAll(path), "") << "an existing file is emptied";
  // Flushed because the file is read back while the log still has it open.
  log.Stream() << "line" << std::flush;
  EXPECT_EQ(ReadAll(path), "line");
}

}  // namespace
