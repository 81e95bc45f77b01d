// An FTP server's replies (codes, multi-line replies, PASV addresses, SIZE answers) against their
// fuzz seeds, prefixes and random edits of them, and the seed corpus replayed.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/ftp_replies.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::vector<FuzzSeed> Seeds() {
  return {
      {"whole_session",
       BytesOf("220 ready\r\n331 password\r\n230 in\r\n200 binary\r\n213 12000777\r\n"
               "227 Entering Passive Mode (127,0,0,1,195,80)\r\n"),
       true},
      {"multi_line_greeting",
       BytesOf("220-welcome\r\n  any text\r\n220-more\r\n220 ready\r\n230 in\r\n200 ok\r\n213 5\r\n"), true},
      {"size_refused", BytesOf("220 ready\r\n230 in\r\n200 ok\r\n550 no such file\r\n"), true},
      {"size_without_digits", BytesOf("220 ready\r\n230 in\r\n200 ok\r\n213 \r\n213 99999999999999999999999\r\n"),
       true},
      {"pasv_out_of_range", BytesOf("227 (256,0,0,1,1,1)\r\n227 (1,2,3,4,5\r\n227 1,2,3,4,5,6)\r\n"), true},
      {"greeting_refused", BytesOf("421 too many\r\n"), false},
      {"greeting_without_line_end", BytesOf("220"), true},
      {"endless_continuation", BytesOf("220-a\n220-b\n220-c\n"), false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedFtpReplies(data, size); }

VORN_FUZZ_REPLAY_TESTS(FtpRepliesRobustnessTest, Feed, Seeds, "ftp_replies", 40, 20240622)

}  // namespace
