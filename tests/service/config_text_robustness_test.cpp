// The reader of "config.xml" against its fuzz seeds, prefixes and random edits of them, and the
// seed corpus replayed: read, upgraded both ways, its settings read and written.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/line_ends.h"
#include "fuzz/config_text.h"
#include "tests/support/fuzz_replay.h"

namespace {

using testsupport::BytesOf;
using testsupport::FuzzSeed;

// The seeds join this array to text, so one operand must be a std::string: two character arrays
// cannot be added, hence the explicit conversion in root_not_closed.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>";

// Wraps the text in the declaration and the root element, then converts line ends over the whole
// result, so seeds can be written with plain "\n". Seeds that skip this helper go in exactly as
// written.
std::string File(const std::string& text) {
  return LfToCrLf(kDeclaration + svcxml::XmlMakeElement("Configuration", text));
}

// The flag is true where an opening Configuration tag has its closing tag after it, even if the
// elements inside are damaged, as in reversed_elements. It is false for the last three, which lack
// that pair in that order.
std::vector<FuzzSeed> Seeds() {
  return {
      {"typical",
       BytesOf(File("<Version>806</Version>\n <VerSvr>127.0.0.1</VerSvr>\n <VerSvrPort>30603</VerSvrPort>\n"
                    " <UID>1234</UID>\n <Pwd>c2VjcmV0</Pwd>\n <NickName>alice</NickName>\n"
                    " <Friends>\n<Group><1001/></Group>\n</Friends>\n <ShareDir><D1>/home/a</D1></ShareDir>\n")),
       true},
      {"old_flat_friends", BytesOf(File("<Version>512</Version>\n<Friends><1001/><1002/></Friends>\n<UID>7</UID>\n")),
       true},
      {"lf_only_and_empty_values", BytesOf("<Configuration><Pwd/><Card></Card><VornPort>x</VornPort></Configuration>"),
       true},
      {"reversed_elements", BytesOf(File("</Version><Version></UID><UID>1")), true},
      {"root_not_closed", BytesOf(kDeclaration + std::string("<Configuration><UID>7</UID>")), false},
      {"closed_before_opened", BytesOf("</Configuration><Configuration>"), false},
      {"foreign_file", BytesOf("\x89PNG\r\n\x1a\n"), false},
  };
}

size_t Feed(const uint8_t* data, size_t size) { return FeedConfigText(data, size); }

VORN_FUZZ_REPLAY_TESTS(ConfigTextRobustnessTest, Feed, Seeds, "config_text", 200, 20240614)

}  // namespace
