/*
 * Checks the helpers that number file names, take paths apart and turn lists into "|" separated
 * text and back. The split functions write through an out parameter, so the cases also fix what
 * happens to its earlier content.
 */
#include "ui/core/name_lists.h"

#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using List = std::list<std::string>;

TEST(NameListsTest, AddNumberToFileName) {
  EXPECT_EQ(AddNumberToFileName("movie.avi", 1), "movie(1).avi");
  // The number goes before the last dot; without a dot it goes at the end.
  EXPECT_EQ(AddNumberToFileName("a.b.txt", 2), "a.b(2).txt");
  EXPECT_EQ(AddNumberToFileName("README", 3), "README(3)");
  EXPECT_EQ(AddNumberToFileName("", 4), "(4)");
}

TEST(NameListsTest, PathParts) {
  EXPECT_EQ(GetLastPathPart("a/b/c.txt"), "c.txt");
  // A path without a slash gives an empty part, not the whole name.
  EXPECT_EQ(GetLastPathPart("c.txt"), "");
  EXPECT_EQ(GetLastPathPart(""), "");
  EXPECT_EQ(GetLastPathPart("a/"), "");

  struct Case {
    std::string path;
    std::string out;  // "?" when out stays as it was
  };
  // One trailing slash is ignored before the last part is cut off. A slash at index 0 does not
  // count as a separator, so "/a" leaves out untouched.
  const std::vector<Case> cases = {
      {"a/b/c/", "a/b"}, {"a/b/c", "a/b"}, {"vorn://12/x/y", "vorn://12/x"}, {"a", "?"}, {"/a", "?"}, {"abc", "?"},
  };
  for (const auto& c : cases) {
    std::string out = "?";
    SplitFolderPath(c.path, out);
    EXPECT_EQ(out, c.out) << c.path;
  }
}

TEST(NameListsTest, BarLists) {
  List list = {"kept"};
  EXPECT_TRUE(SplitBarList("x|\ny|\n", list));
  EXPECT_EQ(list, (List{"kept", "x", "y"}));  // appended, never cleared

  list.clear();
  // Entries end at a bar plus newline, so the unfinished "tail" is dropped while the call still
  // returns true.
  EXPECT_TRUE(SplitBarList("x|\ny|\ntail", list));
  EXPECT_EQ(list, (List{"x", "y"}));
  EXPECT_FALSE(SplitBarList("", list));

  EXPECT_EQ(JoinBarList({"x", "y"}), "x|y|");
  EXPECT_EQ(JoinBarList({}), "");

  struct Case {
    std::string text;
    List fields;
  };
  const std::vector<Case> cases = {
      {"x|y|", {"x", "y"}}, {"x|y", {"x"}}, {"x||y|", {"x", "", "y"}},
      {"|a|", {"|a"}},  // the first field ends at a "|" from index 1 on
      {"abc", {}},
  };
  for (const auto& c : cases) {
    List fields;
    EXPECT_TRUE(SplitBarFields(c.text, fields));
    EXPECT_EQ(fields, c.fields) << c.text;
  }
  List none;
  EXPECT_FALSE(SplitBarFields("", none));
}

}  // namespace
