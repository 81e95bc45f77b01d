// The download commands: DOWNLOADFILE's request as the download manager gets it, STOPDOWNLOAD's
// answers (Err for a path without a task) and the DOWNLOADSTATE answer byte for byte.

#include "service/command/download_commands.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "tests/service/command_test_support.h"

namespace {

using commandtest::Answers;
using namespace svcxml;

class DownloadCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDownloadCommands(table, downloads); }
  std::vector<std::string> Run(const std::string& command) { return Answers(table, command); }

  // Declared before the table, so it is destroyed after it and outlives the handlers registered
  // there.
  commandtest::RecordingDownloads downloads;
  CommandTable table;
};

TEST_F(DownloadCommandsTest, DownloadFileHandsTheSourcesOverUnanswered) {
  EXPECT_TRUE(Run("<Cmd>DOWNLOADFILE</Cmd>\n<URLS><URL/>\n<URL>http://h/a.zip</URL>\n</URLS>\n"
                  "<LOCALPATH>/d/a.zip</LOCALPATH>\n<SEEDNAME>Seed</SEEDNAME>\n<MD5>0123</MD5>\n<PREVIEW>0</PREVIEW>\n")
                  .empty());
  EXPECT_TRUE(
      Run("<Cmd>DOWNLOADFILE</Cmd>\n<URLS><URL>vorn://5/b</URL>\n</URLS>\n<LOCALPATH>/d/b</LOCALPATH>\n").empty());
  // An empty path here and an empty source list in the next command each drop the request without
  // an answer, so the sender is not told.
  EXPECT_TRUE(Run("<Cmd>DOWNLOADFILE</Cmd>\n<URLS><URL>vorn://5/c</URL>\n</URLS>\n<LOCALPATH/>\n").empty());
  EXPECT_TRUE(Run("<Cmd>DOWNLOADFILE</Cmd>\n<URLS/>\n<LOCALPATH>/d/e</LOCALPATH>\n").empty());

  // Four commands ran and two must be recorded; the assertion ends the test before added[0] and
  // added[1] are read from a shorter list.
  ASSERT_EQ(downloads.added.size(), 2u) << "no task without a path or sources";
  const PushedDownload& first = downloads.added[0];
  // The empty URL element stays in the list as an empty string, in its place before the real
  // address.
  EXPECT_EQ(first.urls, (std::vector<std::string>{"", "http://h/a.zip"}));
  EXPECT_EQ(first.localPath, "/d/a.zip");
  EXPECT_EQ(first.seedName, "Seed");
  EXPECT_EQ(first.md5, "0123");
  EXPECT_TRUE(first.preview) << "the element counts, not its value";
  EXPECT_FALSE(downloads.added[1].preview);
  EXPECT_EQ(downloads.added[1].urls, std::vector<std::string>{"vorn://5/b"});
}

TEST_F(DownloadCommandsTest, StopDownloadAnswersErrForAPathWithoutTask) {
  downloads.knownTask = "/d/a.zip";
  EXPECT_EQ(
      Run("<Cmd>STOPDOWNLOAD</Cmd>\n<SID>7</SID>\n<LOCALPATH>/d/a.zip</LOCALPATH>\n<DELETE/>\n"),
      std::vector<std::string>{"<Cmd>STOPDOWNLOAD</Cmd>\n<SID>7</SID>\n<LOCALPATH>/d/a.zip</LOCALPATH>\n<Success/>\n"});
  // Without a SID in the request the answer carries none; the request above had one and gets it
  // back ahead of the path.
  EXPECT_EQ(Run("<Cmd>STOPDOWNLOAD</Cmd>\n<LOCALPATH>/d/x</LOCALPATH>\n"),
            std::vector<std::string>{"<Cmd>STOPDOWNLOAD</Cmd>\n<LOCALPATH>/d/x</LOCALPATH>\n<Err>" +
                                     GBK("没有这个下载任务") + "</Err>\n"});
  // The stop call is made for the unknown path too, and the Err answer follows from its result.
  // The DELETE element counts by its presence.
  EXPECT_EQ(downloads.Calls(), (std::vector<std::string>{"stop /d/a.zip delete", "stop /d/x"}));
}

TEST_F(DownloadCommandsTest, DownloadStateReportsSeventeenElementsPerTask) {
  EXPECT_EQ(Run("<Cmd>GETDOWNLOADSTATE</Cmd>\n<SID>5</SID>\n"),
            std::vector<std::string>{"<Cmd>DOWNLOADSTATE</Cmd>\n<DSTATES/>\n"});

  DownloadStateRecord record;
  record.state = TaskState::kDownloading;
  record.bestQueuePosition = 4;
  record.queueLength = 9;
  record.queueRemainingTime = 60;
  record.leftTime = 120;
  record.elapsedTime = 30;
  record.downloadedSize = 180000;
  // The largest unsigned 32-bit value: printed as a signed 32-bit number it would come out as -1.
  record.totalSize = 4294967295u;
  record.speed = 6000;
  record.localPath = "/d/a.zip";
  record.md5 = "0123456789abcdef0123456789abcdef";
  record.seedName = GBK("种子");
  // Given as 500, 20 but expected as 20, 500: the answer lists peers in ascending order.
  record.peerSources = {500, 20};
  record.httpSources = {"http://h/a.zip"};
  record.sourcesDownloading = 2;
  record.sourcesQueueing = 1;
  record.failedSources = 0;
  // Only the path is set, so the second task shows the record's defaults, such as 255 for the
  // queue position.
  DownloadStateRecord idle;
  idle.localPath = "/d/b";
  downloads.snapshot = {record, idle};

  const std::string first =
      "<STATE>3</STATE>\n<QUEUENUM>4</QUEUENUM>\n<QUEUELEN>9</QUEUELEN>\n<QUEUEREMAINTIME>60</QUEUEREMAINTIME>\n"
      "<DOWNLOADLEFTTIME>120</DOWNLOADLEFTTIME>\n<DOWNLOADELAPSEDTIME>30</DOWNLOADELAPSEDTIME>\n"
      "<DOWNLOADEDSIZE>180000</DOWNLOADEDSIZE>\n<TOTALSIZE>4294967295</TOTALSIZE>\n<DOWNLOADSPEED>6000</"
      "DOWNLOADSPEED>\n"
      "<LOCALPATH>/d/a.zip</LOCALPATH>\n<MD5>0123456789abcdef0123456789abcdef</MD5>\n<SEEDNAME>" +
      GBK("种子") +
      "</SEEDNAME>\n<HOSTUIDLIST><HOSTUID>20</HOSTUID>\n<HOSTUID>500</HOSTUID>\n</HOSTUIDLIST>\n"
      "<NUMOFHOSTDOWNLOADING>2</NUMOFHOSTDOWNLOADING>\n<NUMOFHOSTQUEUEING>1</NUMOFHOSTQUEUEING>\n"
      "<NUMOFHOSTERROR>0</NUMOFHOSTERROR>\n<NUMOFNOTVORNSITE>1</NUMOFNOTVORNSITE>\n";
  // Empty texts and the empty peer list become self-closing elements, while zero numbers are
  // written out as 0.
  const std::string second =
      "<STATE>2</STATE>\n<QUEUENUM>255</QUEUENUM>\n<QUEUELEN>0</QUEUELEN>\n<QUEUEREMAINTIME>0</QUEUEREMAINTIME>\n"
      "<DOWNLOADLEFTTIME>0</DOWNLOADLEFTTIME>\n<DOWNLOADELAPSEDTIME>0</DOWNLOADELAPSEDTIME>\n"
      "<DOWNLOADEDSIZE>0</DOWNLOADEDSIZE>\n<TOTALSIZE>0</TOTALSIZE>\n<DOWNLOADSPEED>0</DOWNLOADSPEED>\n"
      "<LOCALPATH>/d/b</LOCALPATH>\n<MD5/>\n<SEEDNAME/>\n<HOSTUIDLIST/>\n"
      "<NUMOFHOSTDOWNLOADING>0</NUMOFHOSTDOWNLOADING>\n<NUMOFHOSTQUEUEING>0</NUMOFHOSTQUEUEING>\n"
      "<NUMOFHOSTERROR>0</NUMOFHOSTERROR>\n<NUMOFNOTVORNSITE>0</NUMOFNOTVORNSITE>\n";
  const std::vector<std::string> answers = Run("<Cmd>GETDOWNLOADSTATE</Cmd>\n");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], "<Cmd>DOWNLOADSTATE</Cmd>\n<DSTATES><ONESTATE>" + first + "</ONESTATE>\n<ONESTATE>" + second +
                            "</ONESTATE>\n</DSTATES>\n");
  // Counts top-level elements only: the two HOSTUID entries of the first task sit inside
  // HOSTUIDLIST, which counts once, so both tasks give 17.
  for (const std::string& state : {first, second}) {
    std::string tag, value;
    size_t pos = 0, elements = 0;
    while (XmlSplitChildren(state, tag, value, pos)) ++elements;
    EXPECT_EQ(elements, 17u);
  }
}

}  // namespace
