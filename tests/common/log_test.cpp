#include "common/log.h"
#include "tests/support/log_capture.h"

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LogTest, LineEnds) {
  testsupport::StartLogCapture();
  LogPrintf("port %u, %s", 30701u, "ready");
  LogLine("done");
  EXPECT_EQ(testsupport::TakeLogCapture(), "port 30701, ready \r\ndone\n");
}

TEST(LogTest, LongTextIsCutAt1023Characters) {
  const std::string longText(3000, 'x');
  testsupport::StartLogCapture();
  LogPrintf("%s", longText.c_str());
  EXPECT_EQ(testsupport::TakeLogCapture(), std::string(1023, 'x') + " \r\n");
}

TEST(LogTest, LinesOfThreadsDoNotInterleave) {
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  const std::string body(300, 'b');
  testsupport::StartLogCapture();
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
  std::istringstream lines(testsupport::TakeLogCapture());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const bool isPrintf = !line.empty() && line[0] == 'T';
    const std::string expectedTail = isPrintf ? body + " \r" : body;
    ASSERT_GE(line.size(), expectedTail.size() + 3) << line;
    EXPECT_EQ(line.substr(3), expectedTail) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(LogTest, SinkReceivesEveryChannelAndCanBeRestored) {
  std::string out, err;
  LogSink previous = SetLogSink(
      [&](LogChannel channel, std::string_view bytes) { (channel == LogChannel::Err ? err : out).append(bytes); });
  LogFormat("a%d\n", 1);
  LogErrorFormat("b%s", "2");
  LogWrite("c");
  LogPrintf("d");
  SetLogSink(std::move(previous));
  EXPECT_EQ(out, "a1\ncd \r\n");
  EXPECT_EQ(err, "b2");
}

TEST(LogTest, SilencerCountsLinesAndLongFormatsAreWhole) {
  testsupport::LogSilencer silencer;
  const std::string longText(5000, 'y');
  LogFormat("%s\n", longText.c_str());
  LogLine("x");
  EXPECT_EQ(silencer.lines(), 2u);
  testsupport::StartLogCapture();
  LogFormat("%s|", longText.c_str());
  EXPECT_EQ(testsupport::TakeLogCapture(), longText + "|");
}

}  // namespace
