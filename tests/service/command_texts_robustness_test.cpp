// The command texts of the command link and their handlers against their fuzz seeds, prefixes and
// random edits of them, and the seed corpus replayed; an input may hold several commands.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "fuzz/command_texts.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

// The input that sends word with the elements after it.
std::vector<uint8_t> Command(const std::string& word, const std::string& elements) {
  const std::vector<std::string>& words = CommandWords();
  const auto at = std::find(words.begin(), words.end(), word);
  EXPECT_NE(at, words.end()) << word;
  std::vector<uint8_t> input = {static_cast<uint8_t>(at - words.begin() + 1)};
  input.insert(input.end(), elements.begin(), elements.end());
  return input;
}

// Read: the command was answered (some are carried out without an answer).
std::vector<FuzzSeed> Seeds() {
  return {
      {"get_string", Command("GETSTRING", "<SID>4</SID>\n<NAME>NickName</NAME>\n"), true},
      {"set_string", Command("SETSTRING", "<NAME>NickName</NAME>\n<VALUE>" + GBK("小明") + "</VALUE>\n"), true},
      {"set_limit", Command("SETLIMITBPS", "<VALUE>4294967295</VALUE>\n"), false},
      {"add_share", Command("ADDSHAREPATH", "<PATH>docs</PATH>\n<LOCALPATH>/</LOCALPATH>\n"), true},
      {"download",
       Command("DOWNLOADFILE", "<SID>9</SID>\n<URLS><1>vorn://7/a.mp3</1></URLS>\n<FILENAME>../a.mp3</FILENAME>\n"),
       false},
      {"message", Command("MSG", "<UID>7</UID>\n<MSG><Cnt>hi</Cnt></MSG>\n"), false},
      {"user_info", Command("REQUSERINFO", "<SID>1</SID>\n<UIDS>7,8,9,x,,4294967296</UIDS>\n"), true},
      {"friend", Command("ADDFRIEND", "<UID>7</UID>\n<NAME>bob</NAME>\n<GROUP>" + GBK("我的好友") + "</GROUP>\n"),
       true},
      {"seed", Command("NEWSEED", "<SEEDNAME>a</SEEDNAME>\n<URLS><1>vorn://7/a</1></URLS>\n"), true},
      {"queue", Command("GQUEUEKICK", "<UID>7</UID>\n"), false},
      {"set_then_get",
       [] {
         std::vector<uint8_t> input = Command("SETSTRING", "<NAME>NickName</NAME>\n<VALUE>bob</VALUE>\n");
         input.push_back(0);
         const std::vector<uint8_t> get = Command("GETSTRING", "<NAME>NickName</NAME>\n");
         input.insert(input.end(), get.begin(), get.end());
         return input;
       }(),
       true},
      {"raw_unknown_word", BytesOf("\xff<Cmd>NOSUCHWORD</Cmd>\n"), false},
      {"raw_without_cmd", BytesOf("\xff<NAME>Pwd</NAME>"), false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedCommandText(data, size); }

VORN_FUZZ_REPLAY_TESTS(CommandTextsRobustnessTest, Feed, Seeds, "command_texts", 10, 20240627)

}  // namespace
