#include "common/log.h"

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LogTest, LineEnds) {
  testing::internal::CaptureStdout();
  LogPrintf("port %u, %s", 30701u, "ready");
  LogLine("done");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "port 30701, ready \r\ndone\n");
}

TEST(LogTest, LongTextIsCutAt1023Characters) {
  const std::string longText(3000, 'x');
  testing::internal::CaptureStdout();
  LogPrintf("%s", longText.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(1023, 'x') + " \r\n");
}

TEST(LogTest, LinesOfThreadsDoNotInterleave) {
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  const std::string body(300, 'b');
  testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) {
        if (i % 2) {
          LogPrintf("T%d %s", t, body.c_str());
        } else {
          LogLine("L" + std::to_string(t) + " " + body);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::istringstream lines(testing::internal::GetCapturedStdout());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const bool isPrintf = !line.empty() && line[0] == 'T';
    const std::string expectedTail = isPrintf ? body + " \r" : body;
    ASSERT_GE(line.size(), expectedTail.size() + 3) << line;
    EXPECT_EQ(line.substr(3), expectedTail) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
