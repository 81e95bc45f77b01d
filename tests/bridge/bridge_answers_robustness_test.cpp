// The bridge's readers of the service's answers against their fuzz seeds, prefixes and random
// edits of them, and the seed corpus replayed: each answer makes one window message at most, and
// what it points to reads whole.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/bridge_answers.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

std::vector<FuzzSeed> Seeds() {
  return {
      {"state_list",
       BytesOf("<Cmd>STATELIST</Cmd>\n<STATELIST><7><OLDSTATE>1</OLDSTATE><NEWSTATE>2</NEWSTATE></7>\n<8/>\n"
               "<9><NEWSTATE>-3</NEWSTATE></9>\n</STATELIST>\n"),
       true},
      {"login_refused", BytesOf("<Cmd>LOGIN</Cmd>\n<Err/>\n<CardTimeOutSecond>60</CardTimeOutSecond>\n"), true},
      {"register", BytesOf("<Cmd>REGISTER</Cmd>\n<UID>10042</UID>\n"), true},
      {"account", BytesOf("<Cmd>CHGACCOUNT</Cmd>\n<SID>3</SID>\n<LastTime>9</LastTime>\n<Account>-1</Account>\n"),
       true},
      {"flags_and_results", BytesOf("<Cmd>REMOVESHAREPATH</Cmd>\n<PATH>music</PATH>\n<Success/>\n"), true},
      {"relayed_file_digest",
       BytesOf("<Cmd>MSG</Cmd>\n<SID>77</SID>\n<MSG><MsgTp>AckFileMd5</MsgTp><Cnt>x</Cnt></MSG>\n"), true},
      {"relayed_friend_request", BytesOf("<Cmd>MSG</Cmd>\n<MSG><Cnt>" + GBK("把您加为好友") + "</Cnt></MSG>\n"), true},
      {"relayed_request_for_another", BytesOf("<Cmd>MSG</Cmd>\n<MSGTYPE>ToSvr</MSGTYPE>\n"), false},
      {"unknown_word", BytesOf(std::string("<Cmd>WHATEVER</Cmd>\n\0<Cmd>LOGIN</Cmd>", 38)), true},
      {"empty", {}, true},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedBridgeAnswer(data, size); }

VORN_FUZZ_REPLAY_TESTS(BridgeAnswersRobustnessTest, Feed, Seeds, "bridge_answers", 300, 20240625)

}  // namespace
