#include "ui/core/record_list.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/size_time_text.h"

namespace {

// A page's own record: a download-like task named by its number.
enum class TaskId : uint32_t {};

struct Task {
  uint32_t number = 0;
  std::string name;
  int32_t sources = 0;
  uint32_t bytes = 0;
};

RecordList<Task, TaskId>::Columns TaskColumns() {
  return {
      {"name", 120, kSortText, [](const Task& t) { return t.name; }},
      {"sources", 50, kSortInteger, [](const Task& t) { return std::to_string(t.sources); }},
      {"size", 60, kSortSize, [](const Task& t) { return FormatFileSize(t.bytes); }},
      {"number", 40, kSortText, [](const Task& t) { return std::to_string(t.number); }},
  };
}

TaskId IdOf(const Task& t) { return TaskId{t.number}; }

class Counter : public ListModelObserver {
 public:
  void OnListChanged(ListChange, int) override { ++calls; }
  int calls = 0;
};

// The numbers of the rows as they show.
std::vector<uint32_t> Shown(const RecordList<Task, TaskId>& list) {
  std::vector<uint32_t> numbers;
  for (int row = 0; row < list.Model().RowCount(); ++row) numbers.push_back(list.RecordAt(row)->number);
  return numbers;
}

// Whether the rows show in the order of the column's kind and direction.
bool SortedBy(const RecordList<Task, TaskId>& list, int column, bool descending) {
  const ListModel& m = list.Model();
  for (int row = 1; row < m.RowCount(); ++row) {
    if (SortTextLess(list.SortKind(column), descending, m.Text(row, column), m.Text(row - 1, column))) return false;
  }
  return true;
}

std::vector<TaskId> Ids(std::initializer_list<uint32_t> numbers) {
  std::vector<TaskId> ids;
  for (uint32_t n : numbers) ids.push_back(TaskId{n});
  return ids;
}

TEST(RecordListTest, RowsShowTheColumnsTextsAndUpdatesChangeTheirRowsInPlace) {
  ListModel model;
  RecordList<Task, TaskId> list(model, TaskColumns(), IdOf);
  ASSERT_EQ(model.ColumnCount(), 4);
  EXPECT_EQ(model.Column(2).title, "size");
  list.Put({{1, "a.mp3", 3, 1100}, {2, "b.rmvb", 12, 5u << 20}, {3, "c.txt", 0, 7}});
  EXPECT_EQ(model.Text(0, 2), "1.074K");
  EXPECT_EQ(model.Text(1, 1), "12");
  EXPECT_EQ(model.Text(2, 3), "3");
  model.Select(1, true);
  model.SetFocusRow(1);

  Counter counter;
  model.SetObserver(&counter);
  list.Put({{2, "b.rmvb", 13, 6u << 20}, {4, "d.jpg", 1, 900}});
  EXPECT_EQ(counter.calls, 1);  // one repaint for the whole update
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{1, 2, 3, 4}));
  EXPECT_EQ(model.Text(1, 1), "13");
  EXPECT_EQ(list.Find(TaskId{2})->bytes, 6u << 20);
  EXPECT_EQ(list.SelectedIds(), Ids({2}));
  EXPECT_EQ(model.FocusRow(), 1);
  // An update that changes nothing leaves the list alone.
  counter.calls = 0;
  list.Put(Task{3, "c.txt", 0, 7});
  EXPECT_EQ(counter.calls, 0);
  model.SetObserver(nullptr);

  EXPECT_EQ(list.IdAt(3), TaskId{4});
  EXPECT_EQ(list.IdAt(4), std::nullopt);
  EXPECT_EQ(list.RowOf(TaskId{3}), 2);
  EXPECT_EQ(list.RowOf(TaskId{9}), -1);
  EXPECT_EQ(list.Find(TaskId{9}), nullptr);
}

TEST(RecordListTest, ReplacingKeepsTheSelectionOfTheRowsThatStay) {
  ListModel model;
  RecordList<Task, TaskId> list(model, TaskColumns(), IdOf);
  list.Put({{1, "a", 1, 1}, {2, "b", 2, 2}, {3, "c", 3, 3}, {4, "d", 4, 4}});
  ASSERT_TRUE(list.SelectOnly(TaskId{3}));
  model.Select(list.RowOf(TaskId{1}), true);
  list.Replace({{3, "c", 30, 3}, {4, "d", 4, 4}, {5, "e", 5, 5}});
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{3, 4, 5}));
  EXPECT_EQ(list.SelectedIds(), Ids({3}));
  EXPECT_EQ(model.FocusRow(), 0);
  EXPECT_EQ(model.Text(0, 1), "30");

  // Only the part named is replaced: tasks with even numbers here.
  list.ReplaceWhere([](const Task& t) { return t.number % 2 == 0; }, {{6, "f", 6, 6}});
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{3, 5, 6}));
  EXPECT_TRUE(list.Remove(TaskId{5}));
  EXPECT_FALSE(list.Remove(TaskId{5}));
  EXPECT_EQ(list.RemoveIf([](const Task& t) { return t.sources > 5; }), 2u);
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(model.RowCount(), 0);
  // The model starts its handles again; the binding with it.
  list.Put({{7, "g", 7, 7}, {8, "h", 8, 8}});
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(list.Find(TaskId{8})->name, "h");
  list.Clear();
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(list.IdAt(0), std::nullopt);
}

// After a sort of each kind of column, in both directions, updates that change the sorted texts
// and new rows keep the rows sorted, and the selection stays with its ids.
TEST(RecordListTest, ASortOfEachKindHoldsThroughUpdates) {
  struct Case {
    const char* what;
    int column;
  };
  const Case cases[] = {{"text", 0}, {"integer", 1}, {"size", 2}};
  for (const Case& c : cases) {
    for (const bool descending : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (descending ? " descending" : " ascending"));
      ListModel model;
      RecordList<Task, TaskId> list(model, TaskColumns(), IdOf);
      std::vector<Task> tasks;
      for (uint32_t n = 1; n <= 40; ++n) {
        tasks.push_back({n, "file" + std::to_string((n * 7) % 40), static_cast<int32_t>((n * 13) % 17) - 3,
                         (n * 2654435761u) % 50000000u});
      }
      list.Put(tasks);
      ListSortState state{0, descending};
      ASSERT_TRUE(list.SortByColumn(state, c.column));
      EXPECT_EQ(state.descending, !descending);
      ASSERT_TRUE(SortedBy(list, c.column, descending));
      ASSERT_TRUE(list.SelectOnly(TaskId{5}));
      model.Select(list.RowOf(TaskId{17}), true);

      std::vector<Task> updates;
      for (uint32_t n = 3; n <= 40; n += 4) {
        updates.push_back({n, "renamed" + std::to_string(n % 9), static_cast<int32_t>(n % 5) * 10, n * 1000});
      }
      updates.push_back({41, "new", 7, 1u << 30});
      updates.push_back({42, "", -1, 0});
      list.Put(updates);
      EXPECT_TRUE(SortedBy(list, c.column, descending));
      EXPECT_EQ(model.RowCount(), 42);
      std::vector<TaskId> selected = list.SelectedIds();
      std::sort(selected.begin(), selected.end());
      EXPECT_EQ(selected, Ids({5, 17}));
      EXPECT_EQ(model.SortInForce().column, c.column);
    }
  }
}

// Pictures come from the records as their texts do; a list cleared starts again from no sort, so
// the next records show in the order they come.
TEST(RecordListTest, PicturesFollowTheRecordsAndClearingEndsTheSort) {
  ListModel model;
  RecordList<Task, TaskId> list(model, TaskColumns(), IdOf, [](const Task& t) { return t.sources > 5 ? 1 : 0; });
  std::vector<Task> tasks = {{1, "b", 9, 10}, {2, "a", 2, 20}};
  list.Put(std::move(tasks));
  EXPECT_EQ(model.Image(list.RowOf(TaskId{1})), 1);
  EXPECT_EQ(model.Image(list.RowOf(TaskId{2})), 0);
  ASSERT_NE(list.Find(TaskId{1}), nullptr);
  EXPECT_EQ(list.Find(TaskId{1})->name, "b");
  list.Put(Task{2, "a", 7, 20});
  EXPECT_EQ(model.Image(list.RowOf(TaskId{2})), 1);

  ListSortState state;
  ASSERT_TRUE(list.SortByColumn(state, 0));
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{2, 1}));
  list.Clear();
  EXPECT_FALSE(model.SortInForce().Active());
  list.Put({{3, "z", 0, 0}, {4, "y", 0, 0}, {5, "x", 0, 0}});
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{3, 4, 5}));
}

TEST(RecordListTest, ARowWhoseSortedTextStaysKeepsItsPlaceAmongEqualOnes) {
  ListModel model;
  RecordList<Task, TaskId> list(model, TaskColumns(), IdOf);
  list.Put({{1, "same", 1, 1}, {2, "same", 2, 2}, {3, "same", 3, 3}});
  ListSortState state;
  list.SortByColumn(state, 0);
  // Updates of other columns move nothing; a changed name moves only its row.
  list.Put({{2, "same", 9, 9}, {1, "zzz", 1, 1}});
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{2, 3, 1}));
  // A reorder by hand ends the sort in force: new rows go to the end.
  ASSERT_TRUE(model.Reorder({2, 1, 0}));
  list.Put(Task{4, "aaa", 4, 4});
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{1, 3, 2, 4}));

  // Rows that move to equal texts in one update keep the order they showed in, whatever the
  // order of the update.
  ListModel other;
  RecordList<Task, TaskId> moved(other, TaskColumns(), IdOf);
  moved.Put({{1, "a", 0, 0}, {2, "c", 0, 0}, {3, "c", 0, 0}, {4, "e", 0, 0}});
  ListSortState ascending;
  moved.SortByColumn(ascending, 0);
  ASSERT_EQ(Shown(moved), (std::vector<uint32_t>{1, 2, 3, 4}));
  moved.Put({{4, "d", 0, 0}, {1, "d", 0, 0}});
  EXPECT_EQ(Shown(moved), (std::vector<uint32_t>{2, 3, 1, 4}));
}

// The numbers a numeric sort reads from its column are kept between updates: a row's number is
// read again when its text changes, when its handle goes to a new row and when another sort
// comes into force.
TEST(RecordListTest, KeptSortNumbersFollowChangedTextsReusedRowsAndNewSorts) {
  ListModel model;
  RecordList<Task, TaskId> list(model, TaskColumns(), IdOf);
  std::vector<Task> tasks;
  for (uint32_t n = 1; n <= 30; ++n)
    tasks.push_back({n, "t", static_cast<int32_t>(n % 7), (n * 7919u) % 4096u * 1024u});
  list.Put(tasks);
  ListSortState state;
  ASSERT_TRUE(list.SortByColumn(state, 2));  // size, ascending
  list.Put({{4, "t", 0, 1u << 29}, {9, "t", 0, 1}});
  ASSERT_TRUE(SortedBy(list, 2, false));

  // Rows go and new ones take their handles, with sizes unlike those before.
  ASSERT_EQ(list.RemoveIf([](const Task& t) { return t.number % 3 == 0; }), 10u);
  std::vector<Task> fresh;
  for (uint32_t n = 31; n <= 40; ++n) fresh.push_back({n, "t", static_cast<int32_t>(n % 5), (40 - n) * 3u});
  list.Put(fresh);
  EXPECT_TRUE(SortedBy(list, 2, false));
  list.Put({{31, "t", 1, 3u << 29}, {5, "t", 1, 0}});
  EXPECT_TRUE(SortedBy(list, 2, false));

  // The sources column (integers) sorted descending, then sizes again: each keeps through updates.
  state.descending = true;
  ASSERT_TRUE(list.SortByColumn(state, 1));
  list.Put({{32, "t", 99, 1}, {1, "t", -4, 1}, {41, "t", 3, 1}});
  EXPECT_TRUE(SortedBy(list, 1, true));
  EXPECT_EQ(list.IdAt(0), TaskId{32});
  EXPECT_EQ(list.IdAt(model.RowCount() - 1), TaskId{1});
  ASSERT_TRUE(list.SortByColumn(state, 2));  // ascending now
  list.Put({{32, "t", 99, 1u << 31}, {41, "t", 3, 0}});
  EXPECT_TRUE(SortedBy(list, 2, false));
  EXPECT_EQ(list.IdAt(model.RowCount() - 1), TaskId{32});
}

TEST(RecordListTest, AHundredThousandRecordsTakeAThousandUpdatesSorted) {
  ListModel model;
  RecordList<Task, TaskId> list(model, TaskColumns(), IdOf);
  std::vector<Task> tasks;
  constexpr uint32_t kRecords = 100000;
  tasks.reserve(kRecords);
  for (uint32_t n = 0; n < kRecords; ++n) tasks.push_back({n, "name" + std::to_string(n % 977), 0, n * 37u % 9999991u});
  list.Put(tasks);
  ASSERT_EQ(list.Size(), kRecords);
  ListSortState state;
  ASSERT_TRUE(list.SortByColumn(state, 2));
  for (uint32_t n : {10u, 50000u, 99999u}) model.Select(list.RowOf(TaskId{n}), true);

  std::vector<Task> updates;
  for (uint32_t n = 0; n < 1000; ++n) updates.push_back({n * 97, "moved", static_cast<int32_t>(n), n * 7919u});
  list.Put(updates);
  EXPECT_EQ(list.Size(), kRecords);
  EXPECT_TRUE(SortedBy(list, 2, false));
  std::vector<TaskId> selected = list.SelectedIds();
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, Ids({10, 50000, 99999}));
  EXPECT_EQ(list.Find(TaskId{97 * 999})->name, "moved");
  EXPECT_EQ(model.Text(list.RowOf(TaskId{97}), 0), "moved");
}

}  // namespace

namespace {

// Kept where a row observer hears each change: the rows told, -1 for a change of all rows.
class RowsTold : public ListModelObserver {
 public:
  void OnListChanged(ListChange change, int row) override {
    if (change == ListChange::kRow) told.push_back(row);
    if (change == ListChange::kRows) told.push_back(-1);
  }
  std::vector<int> told;
};

// A record changed in place: its changed cells and picture are written (each cell told as the
// row it is on, so a list repaints only a row in view), the selection stays, and under a sort the
// row goes where its new text sorts; an id of no row changes nothing.
TEST(RecordListTest, AnUpdateInPlaceWritesTheChangedCellsAndKeepsTheSortAndTheSelection) {
  ListModel model;
  RecordList<Task, TaskId> list(model, TaskColumns(), IdOf, [](const Task& t) { return t.sources > 5 ? 1 : 0; });
  list.Put(Task{1, "a", 1, 10});
  Task second{2, "b", 2, 20};
  list.Put(std::move(second));
  list.Put({{3, "c", 3, 30}});
  ASSERT_TRUE(list.SelectOnly(TaskId{2}));
  RowsTold rows;
  model.SetObserver(&rows);
  EXPECT_TRUE(list.Update(TaskId{2}, [](Task& t) { t.sources = 12; }));
  EXPECT_EQ(rows.told, (std::vector<int>{1, 1}));  // the one changed cell, then the picture
  EXPECT_EQ(model.Text(1, 1), "12");
  EXPECT_EQ(model.Image(1), 1);
  EXPECT_EQ(list.Find(TaskId{2})->sources, 12);
  rows.told.clear();
  EXPECT_TRUE(list.Update(TaskId{2}, [](Task&) {}));
  EXPECT_TRUE(rows.told.empty());
  EXPECT_FALSE(list.Update(TaskId{9}, [](Task& t) { t.sources = 1; }));
  model.SetObserver(nullptr);

  ListSortState state;
  ASSERT_TRUE(list.SortByColumn(state, 0));
  EXPECT_TRUE(list.Update(TaskId{1}, [](Task& t) { t.name = "z"; }));
  EXPECT_EQ(Shown(list), (std::vector<uint32_t>{2, 3, 1}));
  EXPECT_TRUE(SortedBy(list, 0, false));
  EXPECT_EQ(list.SelectedIds(), Ids({2}));
}

}  // namespace
