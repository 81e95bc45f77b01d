/*
 * Checks what the log's writers put out, by capturing the bytes or by putting a sink of its own in
 * their place. The tests cover line ends, the length at which a line is cut, lines from several
 * threads at once, the two channels, and repeated lines thinned out by a counter. Sink and counter
 * are set through free functions and stay in force after the call, so a test that installs its own
 * takes it out again.
 */
#include "common/log.h"
#include "common/log_quote.h"
#include "common/repeated_lines.h"
#include "platform/clock.h"
#include "tests/support/log_capture.h"

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(LogTest, LineEnds) {
  testsupport::StartLogCapture();
  // LogPrintf ends its line with a space, a carriage return and a line feed, LogLine with a line
  // feed alone.
  LogPrintf("port %u, %s", 30701u, "ready");
  LogLine("done");
  EXPECT_EQ(testsupport::TakeLogCapture(), "port 30701, ready \r\ndone\n");
}

TEST(LogTest, LongTextIsCutAt1023Characters) {
  const std::string longText(3000, 'x');
  testsupport::StartLogCapture();
  // The cut applies to the text and not to its ending: 3000 characters go in, 1023 come out, and
  // the three ending bytes follow them.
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
    // getline takes the line feed but leaves LogPrintf's space and carriage return. The prefix is
    // three characters ("T3 ") only while thread numbers have one digit. The size check also keeps
    // substr(3) from throwing on a torn line.
    ASSERT_GE(line.size(), expectedTail.size() + 3) << line;
    EXPECT_EQ(line.substr(3), expectedTail) << line;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST(LogTest, SinkReceivesEveryChannelAndCanBeRestored) {
  std::string out, err;
  // The sink refers to out and err, so the previous one has to be back before they are destroyed.
  LogSink previous = SetLogSink(
      [&](LogChannel channel, std::string_view bytes) { (channel == LogChannel::Err ? err : out).append(bytes); });
  LogFormat("a%d\n", 1);
  LogErrorFormat("b%s", "2");
  LogWrite("c");
  LogPrintf("d");
  SetLogSink(std::move(previous));
  // LogFormat and LogWrite add no ending, so "c" runs straight into LogPrintf's "d".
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
  // Unlike LogPrintf, LogFormat passes all 5000 characters on.
  LogFormat("%s|", longText.c_str());
  EXPECT_EQ(testsupport::TakeLogCapture(), longText + "|");
}

// The lines peers can repeat at will: each written while no counter is installed; with one, the
// first of a shape in a minute and, once the minute is over, its count. Long ones are cut.
TEST(LogTest, CountedLinesAreThinnedOutWhileACounterIsInstalled) {
  platform::Clock clock;
  // Time stands still until Step, so the minute cannot end by itself during the test.
  clock.SetScale(0);
  RepeatedLines counter(clock);
  RepeatedLines another(clock);
  testsupport::StartLogCapture();
  LogCountedPrintf("refused ReqDir from %u", 1u);
  LogCountedPrintf("refused ReqDir from %u", 2u);
  LogCountedLine(std::string(5000, 'y'));
  EXPECT_EQ(testsupport::PeekLogCapture(),
            "refused ReqDir from 1 \r\nrefused ReqDir from 2 \r\n" + std::string(1023, 'y') + "\n");

  ASSERT_TRUE(InstallLineCounter(counter));
  EXPECT_FALSE(InstallLineCounter(another)) << "one counter at a time";
  RemoveLineCounter(another);  // not the installed one: nothing changes
  testsupport::TakeLogCapture();
  testsupport::StartLogCapture();
  const std::string datagram = "<Cnt>" + std::string(6700, 'd') + "</Cnt>";
  // A different number or address does not make a new shape: round 1 is written, rounds 2 and 3
  // are counted, which gives the "2 more" expected for each of the three lines.
  for (uint32_t uid = 1; uid <= 3; ++uid) {
    LogCountedPrintf("refused ReqDir from %u", uid);
    LogCountedLine("recv....:" + QuoteCutForLog(datagram));
    LogCountedWrite("direct listing to 127.0.0." + std::to_string(uid) + ":4000\n");
  }
  LogPrintf("VornSvr started in %s", "/home");
  LogPrintf("VornSvr started in %s", "/home");
  const std::string recv = "recv....:" + QuoteCutForLog(datagram);
  EXPECT_EQ(testsupport::PeekLogCapture(), "refused ReqDir from 1 \r\n" + recv +
                                               "\ndirect listing to 127.0.0.1:4000\n" +
                                               "VornSvr started in /home \r\nVornSvr started in /home \r\n")
      << "the other lines are written each time";
  WriteLineCounts();
  EXPECT_EQ(testsupport::TakeLogCapture().find("more like it"), std::string::npos) << "no minute has ended";

  testsupport::StartLogCapture();
  clock.Step(RepeatedLines::kWindowMs);
  WriteLineCounts();
  LogCountedPrintf("refused ReqDir from %u", 4u);
  LogCountedPrintf("refused ReqDir from %u", 5u);
  RemoveLineCounter(counter);
  LogCountedPrintf("refused ReqDir from %u", 6u);
  std::string console = testsupport::TakeLogCapture();
  // The order of the three counts is left open: each is looked up and cut out, and what remains is
  // compared exactly. The long line's count shows only its first kShownBytes bytes.
  for (const std::string& count :
       {std::string("refused ReqDir from 1 ... and 2 more like it in the last minute\n"),
        recv.substr(0, RepeatedLines::kShownBytes) + " ... and 2 more like it in the last minute\n",
        std::string("direct listing to 127.0.0.1:4000 ... and 2 more like it in the last minute\n")}) {
    const size_t at = console.find(count);
    EXPECT_NE(at, std::string::npos) << count << console;
    if (at != std::string::npos) console.erase(at, count.size());
  }
  // A new minute: the first written again, the second counted and its count written as the
  // counter goes; after that each is written.
  EXPECT_EQ(console,
            "refused ReqDir from 4 \r\nrefused ReqDir from 4 ... and 1 more like it in the last minute\n"
            "refused ReqDir from 6 \r\n");
}

}  // namespace
