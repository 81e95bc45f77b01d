#pragma once
// What the HTTP and FTP source tests share: a sandbox folder with a served folder and the
// targets, the stand-in task the sources report to, the files they fetch, and real servers that
// skip the test with one line when they cannot start.

#include <gtest/gtest.h>

#include <string>

#include "common/text_numbers.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "service/transfer/url_source.h"
#include "tests/support/block_pattern.h"
#include "tests/support/fake_download_task.h"
#include "tests/support/file_bytes.h"
#include "tests/support/real_servers.h"
#include "tests/support/temp_dir.h"

class UrlSourceTest : public ::testing::Test {
 protected:
  UrlSourceTest() {
    platform::MakeDirs(Served(""));
    platform::MakeDirs(dir_ / "work");
  }

  // A file of the served folder holding the block pattern of that size; its bytes.
  std::string Serve(const std::string& name, uint64_t size) {
    const std::string bytes = testsupport::PatternFile(size);
    testsupport::WriteBytes(Served(name), bytes);
    return bytes;
  }
  std::string Served(const std::string& name) const { return dir_.path() + "/served/" + name; }
  std::string Target(const std::string& name) const { return dir_.path() + "/down/" + name; }
  std::string Work() const { return dir_.path() + "/work"; }

  // The request a task makes of a source for url into the local path.
  static UrlSourceRequest Request(const std::string& url, const std::string& localPath) {
    std::string host, path;
    uint16_t port = 0;
    if (!ParseHttpUrl(url, host, port, path)) ParseFtpUrl(url, host, port, path);
    return UrlSourceRequest{path, localPath, url, false};
  }

  // Until the writer of localPath closed with the whole file in place.
  bool WaitComplete(const std::string& localPath) {
    return task_.WaitFor([&] { return task_.End(localPath) == BlockWriter::EndState::kComplete; });
  }
  // Until that and count sources reported the task done (they do after giving the writer back).
  bool WaitDone(const std::string& localPath, size_t count = 1) {
    return WaitComplete(localPath) && task_.WaitFor([&] {
      size_t done = 0;
      for (const std::string& path : task_.Done()) done += path == localPath;
      return done >= count;
    });
  }

  platform::Clock clock_;  // the sources' pauses and time-outs
  testsupport::TempDir dir_;
  testsupport::FakeDownloadTask task_;
};

// Starts a real server or skips the test with one line saying why.
#define START_OR_SKIP(server, ...)                                                \
  do {                                                                            \
    std::string why_;                                                             \
    if (!(server).Start(__VA_ARGS__, why_)) GTEST_SKIP() << #server ": " << why_; \
  } while (0)
