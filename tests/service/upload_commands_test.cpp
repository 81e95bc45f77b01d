// The upload-control commands: the status texts, the FTPSTATUS and QUEUESTATUS answers byte for
// byte, and the steering commands reaching the file server and the upload queue unanswered.

#include "service/command/upload_commands.h"

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "service/command/upload_status_text.h"
#include "tests/service/command_test_support.h"

namespace {

using commandtest::Answers;

// A local time of day today.
time_t LocalTime(int hour, int minute, int second) {
  // tm_year counts from 1900 and tm_mon from 0, so the day is a fixed one in January; the tests
  // only look at the time of day.
  struct tm local {};
  local.tm_year = 126;
  local.tm_mon = 0;
  local.tm_mday = 15;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies, so the given hour stays
  // the wall-clock hour in any time zone.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST(UploadStatusText, FormatsSpeedsTimesPlacesAndLevels) {
  struct SpeedCase {
    float speed;
    const char* text;
  };
  // A unit is taken only above its threshold, not at it: 1048577 gives 1.00M/S, while exactly
  // 1048576 is still shown as 1024.00K/S, and 1024 as 1024.00B/S.
  for (const SpeedCase& c : {SpeedCase{1572864, "1.50M/S"}, SpeedCase{1048577, "1.00M/S"},
                             SpeedCase{1048576, "1024.00K/S"}, SpeedCase{2048, "2.00K/S"}, SpeedCase{1025, "1.00K/S"},
                             SpeedCase{1024, "1024.00B/S"}, SpeedCase{0, "0.00B/S"}}) {
    EXPECT_EQ(SpeedText(c.speed), c.text) << c.speed;
  }
  EXPECT_EQ(ConnectTimeText(3725), "01:02:05");
  EXPECT_EQ(ConnectTimeText(0), "00:00:00");
  // 90061 = 25 * 3600 + 1 * 60 + 1.
  EXPECT_EQ(ConnectTimeText(90061), "25:01:01") << "hours are not wrapped at 24";
  EXPECT_EQ(ClockTimeText(LocalTime(13, 4, 5)), "13:04:05");
  EXPECT_EQ(QueuePlaceText(3), GBK("排队中(3)..."));
  EXPECT_EQ(LevelText(5), GBK("5星级用户"));
}

class UploadCommandsTest : public ::testing::Test {
 protected:
  // One recorder stands in for both the sessions and the queue, so calls to either land in a
  // single ordered list.
  void SetUp() override { RegisterUploadCommands(table, uploads, uploads); }
  std::vector<std::string> Run(const std::string& command) { return Answers(table, command); }

  // Declared before the table, so it is destroyed after the commands that refer to it.
  commandtest::RecordingUploads uploads;
  CommandTable table;
};

TEST_F(UploadCommandsTest, FtpStatusListsTheSessionsAndAlwaysCarriesSid) {
  // A request without a SID still gets an empty SID element, and an empty list collapses to a
  // single tag.
  EXPECT_EQ(Run("<Cmd>GETFTPSTATUS</Cmd>\n"), std::vector<std::string>{"<SID/>\n<Cmd>FTPSTATUS</Cmd>\n<ITEMS/>\n"});

  UploadStatusItem serving;
  // User ids are padded with zeros to six digits: 1234 becomes 001234, while the seven digits of
  // 7654321 below are kept whole.
  serving.userId = 1234;
  serving.address = "10.0.0.5";
  serving.fileName = "/pub/a.mp3";
  serving.startTime = static_cast<uint32_t>(LocalTime(13, 4, 5));
  serving.connectSeconds = 3725;
  serving.speed = 1572864;
  serving.sizeKB = 2048;
  // File name, connect time and size stay at their defaults, which must come out as an empty
  // element, 00:00:00 and 0.
  UploadStatusItem waiting;
  waiting.userId = 7654321;
  waiting.address = GBK("等待连接");
  waiting.startTime = static_cast<uint32_t>(LocalTime(0, 0, 9));
  waiting.speed = 1024;
  uploads.sessions = {serving, waiting};
  EXPECT_EQ(Run("<Cmd>GETFTPSTATUS</Cmd>\n<SID>3</SID>\n"),
            std::vector<std::string>{
                "<SID>3</SID>\n<Cmd>FTPSTATUS</Cmd>\n<ITEMS>"
                "<ITEM><UID>001234</UID>\n<IP>10.0.0.5</IP>\n<FILENAME>/pub/a.mp3</FILENAME>\n"
                "<BEGINTIME>13:04:05</BEGINTIME>\n<CONNECTTIME>01:02:05</CONNECTTIME>\n<SPEED>1.50M/S</SPEED>\n"
                "<UPSIZE>2048</UPSIZE>\n</ITEM>\n"
                "<ITEM><UID>7654321</UID>\n<IP>" +
                GBK("等待连接") +
                "</IP>\n<FILENAME/>\n"
                "<BEGINTIME>00:00:09</BEGINTIME>\n<CONNECTTIME>00:00:00</CONNECTTIME>\n<SPEED>1024.00B/S</SPEED>\n"
                "<UPSIZE>0</UPSIZE>\n</ITEM>\n</ITEMS>\n"});
}

TEST_F(UploadCommandsTest, QueueStatusListsTheWaitingPeersWithTheirPlaces) {
  // Unlike FTPSTATUS, this answer leaves the SID out when the request has none, and puts it after
  // Cmd when there is one.
  EXPECT_EQ(Run("<Cmd>GETQUEUESTATUS</Cmd>\n"), std::vector<std::string>{"<Cmd>QUEUESTATUS</Cmd>\n<ITEMS/>\n"});

  for (uint32_t uid : {11u, 22u, 33u}) {
    UploadStatusItem row;
    row.userId = uid;
    row.address = "10.0.0." + std::to_string(uid) + ":30701";
    row.startTime = static_cast<uint32_t>(LocalTime(9, 30, static_cast<int>(uid % 60)));
    // Gives levels 3, 4 and 5. The row carries no place: the answer derives it from the position
    // in the queue.
    row.level = uid / 11 + 2;
    uploads.queue.push_back(row);
  }
  const std::vector<std::string> answers = Run("<Cmd>GETQUEUESTATUS</Cmd>\n<SID>4</SID>\n");
  ASSERT_EQ(answers.size(), 1u);
  // Queue rows reuse the session tags: CONNECTTIME holds the place and SPEED the level, 33 / 11 +
  // 2 = 5.
  const std::string third =
      "<ITEM><UID>000033</UID>\n<IP>10.0.0.33:30701</IP>\n<FILENAME/>\n"
      "<BEGINTIME>09:30:33</BEGINTIME>\n<CONNECTTIME>" +
      GBK("排队中(3)...") + "</CONNECTTIME>\n<SPEED>" + GBK("5星级用户") + "</SPEED>\n</ITEM>\n</ITEMS>\n";
  // Searching backwards from position 0 can only match at the start, so this is a prefix check.
  EXPECT_EQ(answers[0].rfind("<Cmd>QUEUESTATUS</Cmd>\n<SID>4</SID>\n<ITEMS><ITEM><UID>000011</UID>\n", 0), 0u)
      << answers[0];
  // Without this the unsigned subtraction below could wrap and substr would throw.
  ASSERT_GE(answers[0].size(), third.size());
  EXPECT_EQ(answers[0].substr(answers[0].size() - third.size()), third);
}

TEST_F(UploadCommandsTest, SteeringCommandsReachTheQueueAndTheSessionsUnanswered) {
  const char* requests[] = {
      "<Cmd>GQUEUEUP</Cmd>\n<UID>77</UID>\n",
      "<Cmd>GQUEUEDOWN</Cmd>\n<UID>78</UID>\n",
      "<Cmd>GQUEUEKICK</Cmd>\n<UID>79</UID>\n",
      "<Cmd>KILLUSER</Cmd>\n<UID>80</UID>\n<SEC>30</SEC>\n",
      "<Cmd>LIMITSPEED</Cmd>\n<Bs>2048</Bs>\n<UID>81</UID>\n",
      "<Cmd>LIMITSPEED</Cmd>\n<Bs>0</Bs>\n<UID>82</UID>\n",
      "<Cmd>LIMITSPEED</Cmd>\n<Bs>fast</Bs>\n<UID>83</UID>\n",
      "<Cmd>GQUEUEUP</Cmd>\n<UID>abc</UID>\n",
  };
  for (const char* request : requests) EXPECT_TRUE(Run(request).empty()) << request;
  // Eight requests leave six calls, in request order: a limit of 0 or a non-number is dropped,
  // whereas a user id that is no number is passed on as 0.
  EXPECT_EQ(uploads.Calls(),
            (std::vector<std::string>{"front 77", "back 78", "kick 79", "deny 80 30", "limit 81 2048", "front 0"}));
}

}  // namespace
