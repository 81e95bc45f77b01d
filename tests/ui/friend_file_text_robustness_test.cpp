// The friend file as the desktop program reads it, against its fuzz seeds (one of 3,000 friends),
// prefixes and random edits of them, and the seed corpus replayed: a list of the older layout
// reads the same once converted.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/friend_file_text.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::vector<FuzzSeed> Seeds() {
  const std::string mine = "*" + GBK("我的好友") + "*";
  std::string many;
  for (int group = 0; group < 10; ++group) {
    const std::string tag = "*group " + std::to_string(group) + "*";
    many += "<" + tag + ">";
    for (int i = 0; i < 300; ++i) {
      const std::string id = std::to_string(10002 + group * 300 + i);
      many += "<" + id + ">friend " + id + "</" + id + ">\r\n";
    }
    many += "</" + tag + ">\r\n";
  }
  return {
      {"two_groups",
       BytesOf("<Friends><" + mine + "><10002>bob</10002>\r\n<10003/>\r\n</" + mine +
               ">\r\n<*work*/>\r\n</Friends>\r\n"),
       true},
      {"older_layout", BytesOf("<Friends><10002>bob</10002>\r\n<10003>eve</10003>\r\n</Friends>\r\n"), true},
      {"older_layout_beside_a_group", BytesOf("<Friends><10002>bob</10002>\r\n<*work*><7>x</7></*work*>\r\n</Friends>"),
       true},
      {"no_friend_list", BytesOf("<Friend><10002>bob</10002></Friend>"), false},
      {"many_friends", BytesOf("<Friends><" + mine + "/>\r\n" + many + "</Friends>\r\n"), true},
      {"empty", {}, false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedFriendFileText(data, size); }

VORN_FUZZ_REPLAY_TESTS(FriendFileTextRobustnessTest, Feed, Seeds, "friend_file_text", 20, 20240703)

}  // namespace
