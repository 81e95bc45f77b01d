// The download reports of the tasks: created with a task, filled by sources, sent and dropped by
// the block writer, from three threads at once.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "service/transfer/download_report_book.h"
#include "tests/service/download_fixture.h"

namespace {

using downloadtest::RecordingOutlet;

std::shared_ptr<DownloadReport> NewReport(const std::string& path) {
  auto report = std::make_shared<DownloadReport>(1);
  report->fileName = path;
  return report;
}

TEST(DownloadReportBook, SendsTheReportOnceWithTheSizeAndItsSources) {
  RecordingOutlet outlet;
  DownloadReportBook book(outlet);
  book.Put("/d/a", NewReport("/d/a"));
  book.AddSource("/d/a", DownloadSource{"vorn://7//a", 10, 30, "10.0.0.7", 500});
  book.AddSource("/d/missing", DownloadSource{"vorn://7//b", 0, 0, "", 1});  // no report: nothing
  book.ReportDownload("/d/a", 0x100000005ull);
  book.ReportDownload("/d/a", 5);  // sent and dropped already
  ASSERT_EQ(outlet.Sent().size(), 1u);
  const std::string text = outlet.Sent()[0].first;
  EXPECT_NE(text.find("<FSZL>5</FSZL>"), std::string::npos);
  EXPECT_NE(text.find("<FSZH>1</FSZH>"), std::string::npos);
  EXPECT_NE(text.find("<U>vorn://7//a</U>"), std::string::npos);
  EXPECT_EQ(book.Size(), 0u);
}

TEST(DownloadReportBook, ARecordTakenByASourceOutlivesItsSending) {
  RecordingOutlet outlet;
  DownloadReportBook book(outlet);
  book.Put("/d/a", NewReport("/d/a"));
  std::shared_ptr<DownloadReport> held = book.Find("/d/a");
  book.ReportDownload("/d/a", 1);
  // The writer sent and dropped it; the source's copy is still a live record.
  EXPECT_EQ(held->AddSource(DownloadSource{"late", 0, 0, "", 0}), 0);
  EXPECT_EQ(held->Sources().size(), 1u);
}

// Tasks created, sources adding their records and writers sending reports, all at once: the map
// stays whole (without its lock this corrupts the map and crashes under the sanitizers).
TEST(DownloadReportBook, ThreeSidesAtOnce) {
  RecordingOutlet outlet;
  DownloadReportBook book(outlet);
  constexpr int kRounds = 20000;
  std::atomic<bool> go{false};
  auto path = [](int i) { return "/d/" + std::to_string(i % 5); };
  // Every path has a report before the threads start, so the writers send some whatever the order
  // the threads run in.
  for (int i = 0; i < 5; ++i) book.Put(path(i), NewReport(path(i)));
  std::thread tasks([&] {
    while (!go) {
    }
    for (int i = 0; i < kRounds; ++i) book.Put(path(i), NewReport(path(i)));
  });
  std::thread sources([&] {
    while (!go) {
    }
    for (int i = 0; i < kRounds; ++i) book.AddSource(path(i * 7), DownloadSource{"u", 0, 0, "", 1});
  });
  std::thread writers([&] {
    while (!go) {
    }
    for (int i = 0; i < kRounds; ++i) book.ReportDownload(path(i * 3), 10);
  });
  go = true;
  tasks.join();
  sources.join();
  writers.join();
  EXPECT_LE(book.Size(), 5u);
  EXPECT_FALSE(outlet.Sent().empty());
}

}  // namespace
