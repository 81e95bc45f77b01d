// The orders of a search's merged files, by code.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/gbk_text.h"
#include "ui/link/search_result_order.h"

namespace {

// Checks the order SortSearchResults gives for each code, and the extension that one of the orders
// uses as its key. Item builds files whose name, size, mirrors and time each lead to a different
// order, and Names reduces a sorted list to what is compared.
SearchResultItem Item(std::string name, uint64_t size, int32_t mirrors, std::string time) {
  SearchResultItem item;
  item.name = std::move(name);
  item.size = size;
  item.mirrorCount = mirrors;
  item.time = std::move(time);
  return item;
}

std::vector<std::string> Names(const std::vector<SearchResultItem>& items) {
  std::vector<std::string> names;
  for (const SearchResultItem& item : items) names.push_back(item.name);
  return names;
}

TEST(SearchResultOrder, EachCodeOrdersByItsKey) {
  // Not in the expected order of any code, so a sort that did nothing would fail each case.
  const std::vector<SearchResultItem> items = {
      Item("b.tar.gz", 3000, 3, "2006-02-01"),
      Item("B", 1ull << 31, 1, "2005-12-31"),  // 2 GiB, no extension
      Item("a.mp3", 900, 5, "2007-01-01"),
      Item(GBK("歌.wma"), 1500, 2, "2006-01-01"),
  };
  struct Case {
    int code;
    std::vector<std::string> order;
  };
  // Codes 0, 1, 5, 6 and the unknown 99 all order by mirrors, 5, 3, 2, 1. Code 4 puts the earliest
  // date first.
  const std::vector<Case> cases = {
      {0, {"a.mp3", "b.tar.gz", GBK("歌.wma"), "B"}},
      {1, {"a.mp3", "b.tar.gz", GBK("歌.wma"), "B"}},
      {5, {"a.mp3", "b.tar.gz", GBK("歌.wma"), "B"}},
      {6, {"a.mp3", "b.tar.gz", GBK("歌.wma"), "B"}},
      {99, {"a.mp3", "b.tar.gz", GBK("歌.wma"), "B"}},
      {2, {"B", "a.mp3", "b.tar.gz", GBK("歌.wma")}},  // bytes: upper case first, GBK after ASCII
      {3, {"a.mp3", GBK("歌.wma"), "b.tar.gz", "B"}},  // 2 GiB after the smaller sizes
      {4, {"B", GBK("歌.wma"), "b.tar.gz", "a.mp3"}},
      {7, {"B", "a.mp3", "b.tar.gz", GBK("歌.wma")}},  // "", "mp3", "tar.gz", "wma"
  };
  for (const Case& c : cases) {
    // Sorted in place, so each code gets its own copy of the same starting order.
    std::vector<SearchResultItem> sorted = items;
    SortSearchResults(sorted, c.code);
    EXPECT_EQ(Names(sorted), c.order) << "code " << c.code;
  }
}

TEST(SearchResultOrder, EmptyAndSingleVectorsStayAsTheyAre) {
  std::vector<SearchResultItem> none;
  SortSearchResults(none, 3);
  EXPECT_TRUE(none.empty());
  std::vector<SearchResultItem> one = {Item("x", 1, 1, "t")};
  SortSearchResults(one, 7);
  EXPECT_EQ(Names(one), std::vector<std::string>{"x"});
}

TEST(SearchResultOrder, TheExtensionIsEverythingAfterTheFirstDot) {
  EXPECT_EQ(GetResultExtension("a.tar.gz"), "tar.gz");
  EXPECT_EQ(GetResultExtension("movie.rmvb"), "rmvb");
  EXPECT_EQ(GetResultExtension("README"), "");
  // A leading dot counts as the first dot, so the whole rest of the name is the extension.
  EXPECT_EQ(GetResultExtension(".hidden"), "hidden");
}

}  // namespace
