/*
 * Checks the small text helpers for links, mail addresses, source lists and server replies.
 * Several tests run a table of inputs through one function and print the input when a row fails.
 * Where a function writes through reference arguments, these hold known values beforehand, which
 * shows what a call sets and what it leaves.
 */
#include "ui/core/link_checks.h"

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One to eight digits pass and nine are refused, so an accepted text is at most 99999999 and fits
// 32 bits.
TEST(LinkChecksTest, IsDigitString) {
  EXPECT_FALSE(IsDigitString(""));
  EXPECT_TRUE(IsDigitString("0"));
  EXPECT_TRUE(IsDigitString("12345678"));
  EXPECT_FALSE(IsDigitString("123456789"));
  EXPECT_FALSE(IsDigitString("12a4"));
  EXPECT_FALSE(IsDigitString("-1"));
}

TEST(LinkChecksTest, ParseVornLink) {
  struct Case {
    std::string link;
    bool ok;
    uint32_t uid;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"vorn://12345/a/b", true, 12345, "/a/b"},
      {"vorn://12345", true, 12345, "/"},
      {"vorn://0/x", true, 0, "/x"},
      {"vorn://000", true, 0, "/"},
      {"vorn://10.0.0.5/x", false, 0, "/x"},
      {"vorn://abc/x", false, 0, "/x"},
      {"http://12345/a", false, 99, "?"},
      {"vorn:/", false, 99, "?"},
  };
  for (const auto& c : cases) {
    UserId uid{99};
    std::string path = "?";
    EXPECT_EQ(ParseVornLink(c.link, uid, path), c.ok) << c.link;
    EXPECT_EQ(uid, UserId{c.uid}) << c.link;
    EXPECT_EQ(path, c.path) << c.link;
  }
}

TEST(LinkChecksTest, ParseVornHostLink) {
  std::string host, path;
  uint16_t port = 0;
  EXPECT_TRUE(ParseVornHostLink("vorn://peer.test/a/b", host, path, port));
  EXPECT_EQ(host, "peer.test");
  EXPECT_EQ(path, "/a/b");
  EXPECT_EQ(port, 30701);
  // The variables still hold the first link's results, so this also shows that a missing path
  // becomes / and that a port in the link replaces the default 30701.
  EXPECT_TRUE(ParseVornHostLink("vorn://10.0.0.5:4000", host, path, port));
  EXPECT_EQ(host, "10.0.0.5");
  EXPECT_EQ(path, "/");
  EXPECT_EQ(port, 4000);
  EXPECT_FALSE(ParseVornHostLink("ftp://x/y", host, path, port));
}

TEST(LinkChecksTest, IsValidEmail) {
  struct Case {
    std::string text;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"ab@c.def", true},     {"user_01@mail.example.test", true},
      {"a-b@c.d.", true},   // the piece after the last "." may be empty
      {"ab@c.de", false},   // 7 characters
      {"a@cd.efg", false},  // one character before the "@"
      {"a.b@cd.efg", false},  {"ab@cd..efg", false},
      {"ab@cdefgh", false},   {"ab@.cdefg", false},
      {"ab@cd@ef.gh", false}, {"ab cd@ef.gh", false},
      {"abcdefgh", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidEmail(c.text), c.valid) << c.text;
}

TEST(LinkChecksTest, TrimString) {
  std::string text = " \t-name- \r\n";
  // The second argument is a set of characters to strip from both ends, in whatever order they
  // stand there.
  TrimString(text, " \t\r\n");
  EXPECT_EQ(text, "-name-");
  TrimString(text, "-");
  EXPECT_EQ(text, "name");
  text = "   ";
  TrimString(text, " ");
  EXPECT_EQ(text, "");
}

TEST(LinkChecksTest, TrimListRandomly) {
  std::list<std::string> list = {"a", "b", "c", "d", "e", "f"};
  TrimListRandomly(list, 6);
  EXPECT_EQ(list, (std::list<std::string>{"a", "b", "c", "d", "e", "f"}));
  TrimListRandomly(list, 3);
  ASSERT_EQ(list.size(), 3u);
  // The survivors keep their order.
  std::string order;
  // The list began in alphabetical order, so sorted letters prove the order was kept, whichever
  // three were drawn.
  for (const auto& s : list) order += s;
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << order;
  ShuffleList(list, 0);
  EXPECT_TRUE(list.empty());
}

// One user is one source however his id is written; other sources are one when their texts are.
TEST(LinkChecksTest, SameSource) {
  struct Case {
    std::string a;
    std::string b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"vorn://10002/sample-10MB.bin", "vorn://010002/sample-10MB.bin", true},
      {"vorn://10002/a.bin", "VORN://10002/a.bin", true},
      {"vorn://10002/a.bin", "vorn://10002/music/a.bin", true},
      {"vorn://10002", "vorn://0010002/x", true},
      {"vorn://10002/a.bin", "vorn://10003/a.bin", false},
      {"vorn://10002/a.bin", "http://10002/a.bin", false},
      {"vorn://10.0.0.5/a", "vorn://10.0.0.5/a", true},
      {"vorn://10.0.0.5/a", "vorn://10.0.0.6/a", false},
      {"http://h/a.bin", "http://h/a.bin", true},
      {"http://h/a.bin", "ftp://h/a.bin", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameSource(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(SameSource(c.b, c.a), c.same) << c.b << " " << c.a;
  }
  std::list<std::string> sources = {"vorn://10002/a.bin", "http://h/a.bin"};
  EXPECT_FALSE(AddSourceOnce(sources, "vorn://010002/a.bin"));
  EXPECT_TRUE(AddSourceOnce(sources, "vorn://10003/a.bin"));
  EXPECT_EQ(DistinctSources({"vorn://010002/a", "vorn://10002/a", "http://h/a", "http://h/a", "vorn://10003/a"}),
            (std::list<std::string>{"vorn://010002/a", "http://h/a", "vorn://10003/a"}));
}

TEST(LinkChecksTest, GetErrElement) {
  EXPECT_EQ(GetErrElement("<Cmd>LOGIN</Cmd>\n<Err>bad</Err>\n"), "bad");
  EXPECT_EQ(GetErrElement("<Cmd>LOGIN</Cmd>\n<Success/>\n"), "");
}

}  // namespace
