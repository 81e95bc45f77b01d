#include "ui/core/list_sort.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/list_model.h"

namespace {

// A list of one column "text" and one column "size" with the given texts in both.
void Fill(ListModel& model, const std::vector<std::string>& texts) {
  model.InsertColumn(0, "text", 100);
  model.InsertColumn(1, "other", 100);
  for (const std::string& t : texts) {
    const int row = model.InsertRow(model.RowCount(), t);
    model.SetText(row, 1, "#" + std::to_string(row));
  }
}

std::vector<std::string> Texts(const ListModel& model, int column = 0) {
  std::vector<std::string> texts;
  for (int row = 0; row < model.RowCount(); ++row) texts.emplace_back(model.Text(row, column));
  return texts;
}

TEST(ListSortTest, SizeTexts) {
  const struct {
    const char* text;
    double bytes;
  } cases[] = {
      {"", 0},
      {"12b", 12},
      {"12B", 12},
      {"900k", 900.0 * 1024},
      {"1.5m", 1.5 * 1048576},
      {"1.5M", 1.5 * 1048576},
      {"2G", 2.0 * 1073741824},
      {"0.25g", 0.25 * 1073741824},
      {"1234", 1234},  // no unit: the number whole, not its last digit dropped
      {"k", 0},
      {"abc", 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(SortSizeValue(c.text), c.bytes) << c.text;
  EXPECT_EQ(CompareSortSizes(100.2, 100.9), 0);
  EXPECT_EQ(CompareSortSizes(100, 101), -1);
  EXPECT_EQ(CompareSortSizes(2e9, 1e9), 1);
}

TEST(ListSortTest, TextsCompareByUnsignedBytesWithPrefixesFirst) {
  EXPECT_LT(CompareSortTexts("ab", "abc"), 0);
  EXPECT_GT(CompareSortTexts("b", "abc"), 0);
  EXPECT_EQ(CompareSortTexts("", ""), 0);
  // A GBK lead byte (above 0x7F) sorts after every ASCII byte.
  EXPECT_GT(CompareSortTexts("\xd3\xb0", "z"), 0);
  EXPECT_LT(CompareSortTexts("B", "a"), 0);
}

TEST(ListSortTest, EachKindOrdersTheRowsAscendingThenDescending) {
  const struct {
    int kind;
    std::vector<std::string> texts;
    std::vector<std::string> ascending;
  } cases[] = {
      {kSortSize, {"1.5m", "900k", "12b", ""}, {"", "12b", "900k", "1.5m"}},
      {kSortInteger, {"10", "9", "-3", "100"}, {"-3", "9", "10", "100"}},
      {kSortText, {"b", "\xd3\xb0", "a", "B"}, {"B", "a", "b", "\xd3\xb0"}},
  };
  for (const auto& c : cases) {
    ListModel model;
    Fill(model, c.texts);
    ListSortState state;
    ASSERT_TRUE(SortListByColumn(model, state, 0, c.kind));
    EXPECT_EQ(Texts(model), c.ascending) << c.kind;
    EXPECT_TRUE(state.descending);
    ASSERT_TRUE(SortListByColumn(model, state, 0, c.kind));
    EXPECT_EQ(Texts(model), std::vector<std::string>(c.ascending.rbegin(), c.ascending.rend())) << c.kind;
  }
}

// The state is shared: after one list sorted ascending, the next sort of another list's other
// column goes descending, and the one after that ascending again.
TEST(ListSortTest, TheDirectionAlternatesAcrossListsSharingTheState) {
  ListSortState shared;
  ListModel first;
  ListModel second;
  Fill(first, {"b", "a", "c"});
  Fill(second, {"y", "x", "z"});
  ASSERT_TRUE(SortListByColumn(first, shared, 0, kSortText));
  EXPECT_EQ(Texts(first), (std::vector<std::string>{"a", "b", "c"}));
  ASSERT_TRUE(SortListByColumn(second, shared, 0, kSortText));
  EXPECT_EQ(Texts(second), (std::vector<std::string>{"z", "y", "x"}));
  ASSERT_TRUE(SortListByColumn(first, shared, 1, kSortText));
  EXPECT_EQ(shared.column, 1);
  EXPECT_EQ(Texts(first, 1), (std::vector<std::string>{"#0", "#1", "#2"}));
  // A kind that is none of the three sorts nothing but still turns the direction.
  const std::vector<std::string> before = Texts(second);
  ASSERT_TRUE(SortListByColumn(second, shared, 0, 7));
  EXPECT_EQ(Texts(second), before);
  EXPECT_FALSE(shared.descending);
}

TEST(ListSortTest, AnEmptyListOrAColumnOutOfRangeChangesNothing) {
  ListSortState state;
  ListModel empty;
  empty.InsertColumn(0, "n", 10);
  EXPECT_FALSE(SortListByColumn(empty, state, 0, kSortText));
  ListModel model;
  Fill(model, {"b", "a"});
  EXPECT_FALSE(SortListByColumn(model, state, 2, kSortText));
  EXPECT_FALSE(SortListByColumn(model, state, -1, kSortText));
  EXPECT_EQ(Texts(model), (std::vector<std::string>{"b", "a"}));
  EXPECT_FALSE(state.descending);
  EXPECT_EQ(state.column, 0);
}

TEST(ListSortTest, ItemDataBecomesTheRowsFormerIndexAndEqualRowsKeepTheirOrder) {
  ListModel model;
  Fill(model, {"2k", "1k", "2.0004k", "1k"});
  model.SetData(0, 77);
  ListSortState state;
  ASSERT_TRUE(SortListByColumn(model, state, 0, kSortSize));
  // 2k and 2.0004k differ by less than a byte: equal, in their former order.
  EXPECT_EQ(Texts(model, 1), (std::vector<std::string>{"#1", "#3", "#0", "#2"}));
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(model.Data(row), static_cast<uintptr_t>(std::stoi(std::string(model.Text(row, 1)).substr(1))));
  }
}

}  // namespace
