// The pending-text file "Chat\uimsg.xml" against its fuzz seeds, prefixes and random edits of
// them, and the seed corpus replayed: what is read writes back as it was read.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/pending_ui_file.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::vector<FuzzSeed> Seeds() {
  return {
      {"two_texts", BytesOf(BuildPendingUiFile({"<Cmd>MSG</Cmd>\n<UID>7</UID>\n", GBK("<Msg>你好</Msg>")})), true},
      {"escaped_tags_and_cr", BytesOf(BuildPendingUiFile({"</OffLineMsg>&amp;\r\n<OffLineMsg>"})), true},
      {"older_unescaped_lf_only", BytesOf("<OffLineMsg><Cmd>FRIEND</Cmd>\n</OffLineMsg>\n<OffLineMsg>x</OffLineMsg>\n"),
       true},
      {"empty_element_skipped", BytesOf("<OffLineMsg></OffLineMsg>\r\n<OffLineMsg>a</OffLineMsg>\r\n"), true},
      {"unclosed", BytesOf("<OffLineMsg>a</OffLineMsg><OffLineMsg>b"), true},
      {"entities_half_made", BytesOf("<OffLineMsg>&am;&lt&#13&#13;;&&gt;</OffLineMsg>"), true},
      {"zero_bytes_between_texts", BytesOf(std::string("a\0b\0\0c<", 7)), false},
      {"empty", {}, false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedPendingUiFile(data, size); }

VORN_FUZZ_REPLAY_TESTS(PendingUiFileRobustnessTest, Feed, Seeds, "pending_ui_file", 300, 20240621)

}  // namespace
