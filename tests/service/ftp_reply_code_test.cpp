/*
 * Checks from a table how the code is read from the start of an FTP reply line, and that the
 * education host is tried before the public one.
 */
#include "service/messages/ftp_reply_code.h"

#include <gtest/gtest.h>

#include "service/messages/server_host_choice.h"

namespace {

struct ReplyCase {
  const char* line;
  int code;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class FtpReplyCodeTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(FtpReplyCodeTest, ReadsThreeLeadingDigits) {
  EXPECT_EQ(FtpReplyCode(GetParam().line), GetParam().code) << '"' << GetParam().line << '"';
}

// Only the first three characters form the code, so "1234" gives 123. A dash after them makes it
// negative: "220-welcome" is -220. Too few characters, a letter among them or a leading dash gives
// 0.
INSTANTIATE_TEST_SUITE_P(Table, FtpReplyCodeTest,
                         ::testing::Values(ReplyCase{"220 ready", 220}, ReplyCase{"220-welcome", -220},
                                           ReplyCase{"22", 0}, ReplyCase{"", 0}, ReplyCase{"2a0", 0},
                                           ReplyCase{"220", 220}, ReplyCase{"550\r\n", 550}, ReplyCase{"1234", 123},
                                           ReplyCase{"-220", 0}));

TEST(ServerHostChoice, EducationHostComesFirst) {
  ServerHostChoice choice;
  EXPECT_EQ(choice.FirstHost(), ServerHostChoice::kEducationHost);
  EXPECT_EQ(choice.SecondHost(), ServerHostChoice::kPublicHost);
  EXPECT_NE(choice.FirstHost(), choice.SecondHost());
}

}  // namespace
