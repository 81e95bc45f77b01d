// The history files and the ranking file against their fuzz seeds, prefixes and random edits of
// them, and the seed corpus replayed: every record read writes back the same.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/history_files.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::vector<FuzzSeed> Seeds() {
  const std::string md5(32, 'a');
  return {
      {"browse_lines", BytesOf("1230000000,1001,vorn://1001/music/,1,\r\n1230000001,7,vorn://7/a%2Cb/,0,\r\n"), true},
      {"download_lines", BytesOf("1230000000,0,/home/a/song.mp3," + GBK("歌") + ",1,3,\r\n"), true},
      {"query_lines", BytesOf("1230000000,a%25b%0Ac,1,\n1230000001,%zz%,1,"), true},
      {"fields_missing_and_numbers_odd", BytesOf("-5,,\r\n99999999999,x,1,\r\n,,,,,,,\r\n"), true},
      {"ranking_lines",
       BytesOf("x/music/song.mp3|" + md5 + "\t12000\t345\r\nx" + std::string(40, 'p') + "\t1\t2\r\nshort\t1\t2\r\n"),
       true},
      {"ranking_key_with_tabs", BytesOf("x/a\tb/c.mp3|" + md5 + "\t-7\t+8\n"), true},
      {"no_line", BytesOf("no commas and no tabs"), false},
      {"empty", {}, false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedHistoryFiles(data, size); }

VORN_FUZZ_REPLAY_TESTS(HistoryFilesRobustnessTest, Feed, Seeds, "history_files", 60, 20240624)

}  // namespace
