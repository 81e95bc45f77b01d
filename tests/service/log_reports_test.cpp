// Download and ping reports: their exact bytes, the "YGD" host rules, and the sender thread
// delivering them in order to the stand-in sinks.

#include <gtest/gtest.h>

#include <atomic>

#include "devnet/log_servers.h"
#include "platform/clock.h"
#include "service/foundation/download_report.h"
#include "service/foundation/ping_report.h"
#include "service/foundation/report_sender.h"
#include "tests/service/peer_node_test_support.h"

using nodetest::Eventually;

namespace {

// Fills the fields the tests share and leaves sizes and sources to them. The blank at the end of
// the date is part of the expected bytes.
void FillSample(DownloadReport& report) {
  report.fileName = "/home/u/share/a.bin";
  report.md5 = "0123456789abcdef0123456789abcdef";
  report.date = "2026-12-14 10:20:30 ";
  report.myId = 1234;
  report.myIp = "198.51.100.7";
}

TEST(DownloadReport, GoldenBytesWithSourcesInOrder) {
  DownloadReport report(2);
  FillSample(report);
  report.sizeLow = 5;
  report.sizeHigh = 1;
  // The second and third values are start and end times, and the report carries their difference:
  // 1250 - 1000 gives <T>250</T>, and 2001 - 2000 below gives <T>1</T>.
  report.AddSource({"vorn://1002/pub/a.bin", 1000, 1250, "127.0.0.1", 4096});
  report.AddSource({"vorn://1003/pub/a.bin", 2000, 2001, "127.0.0.2", 7});
  EXPECT_EQ(WriteDownloadReport(report),
            "<Log>\n\t<FN>/home/u/share/a.bin</FN>\n\t<MD5>0123456789abcdef0123456789abcdef</MD5>\n\t<SN>2</SN>\n"
            "\t<FSZL>5</FSZL>\n\t<FSZH>1</FSZH>\n\t<DT>2026-12-14 10:20:30 </DT>\n\t<MID>1234</MID>\n"
            "\t<MIP>198.51.100.7</MIP>\n<DL>\n"
            "<LI>\n\t<U>vorn://1002/pub/a.bin</U>\n\t<RIP>127.0.0.1</RIP>\n\t<T>250</T>\n\t<B>4096</B>\n</LI>\n"
            "<LI>\n\t<U>vorn://1003/pub/a.bin</U>\n\t<RIP>127.0.0.2</RIP>\n\t<T>1</T>\n\t<B>7</B>\n</LI>\n"
            "</DL>\n</Log>\n");
}

TEST(DownloadReport, EmptySourceListAndTheBufferLimit) {
  DownloadReport report(2);
  FillSample(report);
  const std::string empty = WriteDownloadReport(report);
  EXPECT_NE(empty.find("<DL>\n</DL>\n</Log>\n"), std::string::npos);
  // Sources that do not fit the 32,768 bytes are left out; the text stays whole.
  const DownloadSource big{std::string(1000, 'u'), 0, 1, "127.0.0.1", 1};
  // Forty sources of more than 1,000 bytes each exceed 40,000 bytes, well past the buffer.
  for (int i = 0; i < 40; ++i) report.AddSource(big);
  const std::string full = WriteDownloadReport(report);
  EXPECT_LE(full.size(), DownloadReport::kBufferSize);
  // The unused room must be smaller than one more source, which shows that sources were dropped
  // for lack of space and not earlier.
  EXPECT_GT(full.size(), DownloadReport::kBufferSize - WriteReportSource(big).size());
  // The closing tags are 13 bytes long and must survive the cut, so room for them has to be kept
  // while sources are added.
  EXPECT_EQ(full.substr(full.size() - 13), "</DL>\n</Log>\n");
}

TEST(PingReport, HostsTextAndGoldenBytes) {
  struct Case {
    const char* section;
    std::vector<std::string> hosts;
  };
  const Case cases[] = {
      {"<H>127.0.0.1</H>\n<H>localhost</H>\n<LogSvr>127.0.0.1:1</LogSvr>\n", {"127.0.0.1", "localhost"}},
      {"<H>127.0.0.1</H>\n<H></H>\n<H>127.0.0.3</H>\n", {"127.0.0.1"}},
      {"<LogSvr>127.0.0.1:1</LogSvr>\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PingReportHosts(c.section), c.hosts) << c.section;
  // Hosts and delays are matched by position: 30 belongs to the first host and 520 to the second.
  EXPECT_EQ(PingReportText({"127.0.0.1", "host.example"}, {30, 520}),
            "<Log><H>127.0.0.1</H>\n<D>30</D>\n<H>host.example</H>\n<D>520</D>\n</Log>\n");
}

TEST(PingReport, NothingToDoWithoutHostsOrLogServer) {
  std::atomic<int> pings{0};
  // Counts its calls, so the test can tell that an unusable section is turned away before a host
  // is pinged.
  const PingFunction ping = [&](const std::vector<std::string>& hosts) {
    ++pings;
    return std::vector<uint32_t>(hosts.size(), 1);
  };
  platform::Clock clock;
  ReportSender reports(clock);
  // A result of 1 means nothing was queued. The three sections lack, in turn, the log server, the
  // hosts, and the port in the server's address.
  EXPECT_EQ(SendPingReport(reports, "<H>127.0.0.1</H>\n", ping), 1);
  EXPECT_EQ(SendPingReport(reports, "<LogSvr>127.0.0.1:9</LogSvr>\n", ping), 1);
  EXPECT_EQ(SendPingReport(reports, "<H>127.0.0.1</H>\n<LogSvr>no-colon</LogSvr>\n", ping), 1);
  EXPECT_EQ(pings.load(), 0);
  EXPECT_EQ(reports.Pending(), 0u);
}

TEST(ReportSender, SendsReportsInOrderToTheSinks) {
  ReportSink downloads("download-sink");
  ReportSink pings("ping-sink");
  ASSERT_TRUE(downloads.Start(0));
  ASSERT_TRUE(pings.Start(0));
  platform::Clock clock;
  ReportSender reports(clock);
  reports.Start();

  DownloadReport report(2);
  FillSample(report);
  report.AddSource({"vorn://1002/pub/a.bin", 0, 10, "127.0.0.1", 10});
  // The 64-bit size is split into two 32-bit halves that are written back into the caller's
  // report: (3 << 32) | 17 becomes sizeLow 17 and sizeHigh 3.
  ASSERT_TRUE(
      SendDownloadReport(reports, report, (uint64_t{3} << 32) | 17, "127.0.0.1:" + std::to_string(downloads.Port())));
  EXPECT_EQ(report.sizeLow, 17u);
  EXPECT_EQ(report.sizeHigh, 3u);
  const std::string section =
      "<H>127.0.0.1</H>\n<H>127.0.0.2</H>\n<LogSvr>127.0.0.1:" + std::to_string(pings.Port()) + "</LogSvr>\n";
  EXPECT_EQ(SendPingReport(reports, section,
                           [](const std::vector<std::string>& hosts) {
                             // The second delay depends on the host count, 2 * 260 = 520, so the
                             // expected text also proves that both hosts reached the ping
                             // function.
                             return std::vector<uint32_t>{30, static_cast<uint32_t>(hosts.size()) * 260};
                           }),
            0);
  // A second download report queued behind: the sink takes them in order.
  report.myId = 99;
  ASSERT_TRUE(SendDownloadReport(reports, report, 1, "127.0.0.1:" + std::to_string(downloads.Port())));

  // Delivery happens on the sender's thread, so the test polls until all three reports have
  // arrived before it looks at them.
  ASSERT_TRUE(Eventually([&] { return downloads.Received().size() == 2 && pings.Received().size() == 1; }));
  const std::vector<std::string> got = downloads.Received();
  EXPECT_EQ(got[0].back(), '\n');  // no zero byte after the download report
  EXPECT_NE(got[0].find("<FSZL>17</FSZL>\n\t<FSZH>3</FSZH>"), std::string::npos);
  EXPECT_NE(got[1].find("<MID>99</MID>"), std::string::npos);
  // Unlike a download report, a ping report ends with a zero byte. It is appended separately
  // because a string built from a literal stops at the first zero.
  EXPECT_EQ(
      pings.Received()[0],
      std::string("<Log><H>127.0.0.1</H>\n<D>30</D>\n<H>127.0.0.2</H>\n<D>520</D>\n</Log>\n") + std::string(1, '\0'));
  // An empty destination is refused at the call and reported as false.
  EXPECT_FALSE(SendDownloadReport(reports, report, 1, ""));
}

TEST(ReportSender, UnreachableDestinationIsDroppedAndTheNextStillGoes) {
  ReportSink sink("sink");
  ASSERT_TRUE(sink.Start(0));
  platform::Clock clock;
  ReportSender reports(clock);
  reports.Start();
  ReportSink closed("closed");
  ASSERT_TRUE(closed.Start(0));
  // Starting and stopping a sink yields a port that was just free and now has no listener. The
  // number is read before Stop, while the sink still holds it.
  const uint16_t closedPort = closed.Port();
  closed.Stop();
  // 0x7F000001 is 127.0.0.1. The report that cannot be delivered is queued first, so "kept"
  // arrives only if the sender moves on after the failure.
  reports.Queue(NetAddress::SetHostOrder(0x7F000001, closedPort), "lost", 4);
  reports.Queue(NetAddress::SetHostOrder(0x7F000001, sink.Port()), "kept", 4);
  ASSERT_TRUE(Eventually([&] { return sink.Received().size() == 1; }));
  EXPECT_EQ(sink.Received()[0], "kept");
  // An oversized length gives an empty buffer. It has to be refused before any copying, as the
  // literal holds just two bytes.
  EXPECT_EQ(MakeReportBuffer("x", 10000000).len, 0);
  EXPECT_EQ(MakeReportBuffer("xyz", 3).len, 3);
}

}  // namespace
