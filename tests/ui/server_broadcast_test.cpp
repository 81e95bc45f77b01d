// What each kind of server broadcast does: the closing kind only for a newer version of this
// program, address values only when they are well-formed http(s) addresses.

#include "ui/core/server_broadcast.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The running program's version in both tests. The expected results are relative to it, so
// changing it means checking each row again.
const std::string kOwn = "OrvikVorn 2009.3.26";

// A row counts as newer only if the name before the space matches and the whole version parses.
// The parts are then compared as numbers from the left, with a missing part equal to zero.
TEST(ServerBroadcast, OnlyANewerVersionOfThisProgramCounts) {
  struct Case {
    std::string announced;
    bool newer;
  };
  // 2009.10.1 is newer because 10 > 3 in the second part, though as text "10" sorts before "3".
  // 2009.3.26.0 equals 2009.3.26, while a final .1 makes it newer. 2010.x and 2010..1 start with a
  // higher year but are still refused as malformed, and so is 99999999999, which does not fit in
  // 32 bits.
  const std::vector<Case> cases = {
      {"OrvikVorn 2009.3.27", true},
      {"OrvikVorn 2009.10.1", true},
      {"OrvikVorn 2010", true},
      {"OrvikVorn 2009.3.26.1", true},
      {"OrvikVorn 2009.3.26", false},
      {"OrvikVorn 2009.3.26.0", false},
      {"OrvikVorn 2009.3.9", false},  // an older program closes nobody
      {"OrvikVorn 2008.12.31", false},
      {"OtherVorn 2010.1.1", false},
      {"2010.1.1", false},
      {"OrvikVorn 2010.x", false},
      {"OrvikVorn 2010..1", false},
      {"OrvikVorn 1.2.3.4.5", false},
      {"", false},
      {"OrvikVorn 99999999999", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNewerProgramVersion(c.announced, kOwn), c.newer) << c.announced;
}

TEST(ServerBroadcast, EachKindTakesItsStep) {
  struct Case {
    std::string type;
    std::string value;
    BroadcastStep step;
    // The broadcast's own type when the step stores a value (SetTopAdvert, SetIntroduce,
    // SetSetting), and empty for every other step.
    std::string key;
  };
  // An empty value is a real instruction only for TOOLBARADURL1 and TODAYINTRODUCE0; in the other
  // kinds tried here it gives None. A refused address also gives None, except for BROURL, which is
  // still logged. For stored values a single ">" is enough to refuse.
  const std::vector<Case> cases = {
      {"CLOSE_VORN_6", kOwn, BroadcastStep::None, ""},
      {"CLOSE_VORN_6", "OrvikVorn 2009.4.1", BroadcastStep::AskToClose, ""},
      {"CLOSE_VORN_6", "OrvikVorn 2009.1.1", BroadcastStep::None, ""},
      {"CLOSE_VORN_6", "", BroadcastStep::None, ""},
      {"TOOLBARADURL1", "http://ads.example.com/a.html", BroadcastStep::SetTopAdvert, "TOOLBARADURL1"},
      {"TOOLBARADURL1", "", BroadcastStep::SetTopAdvert, "TOOLBARADURL1"},  // back to the default
      {"TOOLBARADURL1", "javascript:alert(1)", BroadcastStep::None, ""},
      {"TOOLBARADURL1", "file:///etc/passwd", BroadcastStep::None, ""},
      {"TODAYINTRODUCE0", "hello", BroadcastStep::SetIntroduce, "TODAYINTRODUCE0"},
      {"TODAYINTRODUCE0", "", BroadcastStep::SetIntroduce, "TODAYINTRODUCE0"},
      {"NEWVERDLDURL", "https://example.com/setup", BroadcastStep::SetSetting, "NEWVERDLDURL"},
      {"NEWVERDLDURL", "http://example.com/a b", BroadcastStep::None, ""},
      {"TOOLBARADURL2", "ftp://example.com/x", BroadcastStep::None, ""},
      {"OUREMAIL", "team@example.com", BroadcastStep::SetSetting, "OUREMAIL"},
      {"STARTAD", "\\flash\\vorn.swf", BroadcastStep::SetSetting, "STARTAD"},
      {"BROCONTENT", "$news$#http://example.com#", BroadcastStep::TextPopup, ""},
      {"BROCONTENT", "", BroadcastStep::None, ""},
      {"BROURL", "http://example.com/page.html", BroadcastStep::PagePopup, ""},
      {"BROURL", "c:\\evil.html", BroadcastStep::LogOnly, ""},
      // A value to store that holds element text would write other keys of the settings file.
      {"STARTAD", "x</STARTAD><WEBROOTURL1>http://evil.example/</WEBROOTURL1><STARTAD>", BroadcastStep::None, ""},
      {"OUREMAIL", "a@b.cd</OUREMAIL><JOBURL>http://evil.example/?q=</JOBURL><OUREMAIL>", BroadcastStep::None, ""},
      {"TODAYINTRODUCE0", "$a$#http://x.example/#<LOGINURL>", BroadcastStep::None, ""},
      {"TOOLBARADURL1", "http://ads.example/a.html</TOOLBARADURL1><WEBROOTURL1>", BroadcastStep::None, ""},
      {"NEWVERDLDURL", "http://a.example/>", BroadcastStep::None, ""},
      {"BROCONTENT", "$a <b> c$#http://example.com#", BroadcastStep::TextPopup, ""},  // shown, not stored
      {"SOMETHINGNEW", "text", BroadcastStep::LogOnly, ""},
      {"SOMETHINGNEW", "", BroadcastStep::None, ""},
      {"", "text", BroadcastStep::None, ""},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed type
  // and value tell which row failed.
  for (const Case& c : cases) {
    const BroadcastDecision d = DecideBroadcast(c.type, c.value, kOwn);
    EXPECT_EQ(d.step, c.step) << c.type << " " << c.value;
    EXPECT_EQ(d.key, c.key) << c.type << " " << c.value;
  }
}

}  // namespace
