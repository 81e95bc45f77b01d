#include "ui/files/core/list_link_paths.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(ListLinkPathsTest, NormalizeVornLink) {
  const struct {
    const char* link;
    const char* folder;
  } cases[] = {
      {"vorn://123/a/b/", "vorn://123/a/"},
      {"vorn://123/a/b", "vorn://123/a/"},
      {"VORN://123/a/b", "vorn://123/a/"},
      {"VORN://123", "VORN://123"},    // the last "/" ends the scheme: unchanged
      {"vorn://123/", "vorn://123/"},  // likewise, its trailing "/" kept
      {"vorn://123/\xd3\xb0\xc6\xac/x", "vorn://123/\xd3\xb0\xc6\xac/"},
      {"no-slash", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeVornLink(c.link), c.folder) << c.link;
}

TEST(ListLinkPathsTest, ParseLinkPath) {
  const struct {
    const char* link;
    bool ok;
    const char* peer;
    const char* folder;
  } cases[] = {
      {"vorn://123/a/b", true, "123", "/a"},    {"vorn://123/a", true, "123", "/"},  {"vorn://123", true, "123", "/"},
      {"vorn://123/a/b/", true, "123", "/a/b"}, {"http://123/a/b", false, "0", "/"},
  };
  for (const auto& c : cases) {
    // Both outputs start as "?" so a row also shows that a refused link overwrites them, here with
    // "0" and "/".
    std::string peer = "?";
    std::string folder = "?";
    EXPECT_EQ(ParseLinkPath(c.link, peer, folder), c.ok) << c.link;
    EXPECT_EQ(peer, c.peer) << c.link;
    EXPECT_EQ(folder, c.folder) << c.link;
  }
}

}  // namespace
