// The unfinished-task file as the download list reads it, against its fuzz seeds (one of 120
// tasks), prefixes and random edits of them, and the seed corpus replayed: what is read writes
// back and reads the same.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/unfinished_task_file.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::string Task(const std::string& path, const std::string& urls, const std::string& md5 = std::string(32, 'a')) {
  return "<TASK><FILENAME>x</FILENAME>\n<PERCENT>10%</PERCENT>\n<SIZE>3M</SIZE>\n<LOCALPATH>" + path +
         "</LOCALPATH>\n<URLS>" + urls + "</URLS>\n<RETRYTIME>5</RETRYTIME>\n<MD5>" + md5 +
         "</MD5>\n<ISDIR>0</ISDIR>\n<SEEDNAME/>\n</TASK>\n";
}

std::vector<FuzzSeed> Seeds() {
  std::string many;
  for (int i = 0; i < 120; ++i) {
    const std::string name = "/home/u/Download/file-" + std::to_string(i) + ".bin";
    many +=
        Task(name, "vorn://10002/share/file-" + std::to_string(i) + ".bin|\nhttp://h/f" + std::to_string(i) + "|\n");
  }
  return {
      {"two_tasks",
       BytesOf(Task("/d/a.bin", "vorn://10002/a.bin|\n") + Task("/d/b&#124;c.bin", "ftp://h/a&amp;b|\n|\n")), true},
      {"escaped_values", BytesOf(Task("/d/&lt;x&gt;.bin", "a&#124;b|\n", "&amp;")), true},
      {"task_without_path", BytesOf(Task("", "vorn://10002/a.bin|\n")), false},
      {"bars_without_line_ends", BytesOf(Task("/d/a", "a|b|c|")), true},
      {"many_tasks", BytesOf(many), true},
      {"empty", {}, false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedUnfinishedTaskFile(data, size); }

VORN_FUZZ_REPLAY_TESTS(UnfinishedTaskFileRobustnessTest, Feed, Seeds, "unfinished_task_file", 20, 20240704)

}  // namespace
