#include "ui/core/list_model.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class Recorder : public ListModelObserver {
 public:
  void OnListChanged(ListChange change, int row) override { changes.push_back({change, row}); }
  std::vector<std::pair<ListChange, int>> changes;
};

std::vector<std::string> Column(const ListModel& model, int column) {
  std::vector<std::string> texts;
  for (int row = 0; row < model.RowCount(); ++row) texts.emplace_back(model.Text(row, column));
  return texts;
}

TEST(ListModelTest, RowsAndCellsFollowInsertsAndDeletes) {
  ListModel model;
  model.InsertColumn(0, "name", 100);
  model.InsertColumn(1, "size", 50);
  EXPECT_EQ(model.InsertRow(5, "b"), 0);  // clamped to the end
  EXPECT_EQ(model.InsertRow(0, "a"), 0);
  EXPECT_EQ(model.InsertRow(2, "c", 3), 2);
  EXPECT_TRUE(model.SetText(0, 1, "1K"));
  EXPECT_TRUE(model.SetText(2, 1, "3K"));
  EXPECT_FALSE(model.SetText(3, 0, "x"));
  EXPECT_FALSE(model.SetText(0, 2, "x"));
  EXPECT_EQ(Column(model, 0), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(model.Image(2), 3);
  EXPECT_TRUE(model.SetData(1, 42));
  EXPECT_EQ(model.Data(1), 42u);

  // A column inserted in the middle shifts the cells after it.
  model.InsertColumn(1, "type", 40);
  EXPECT_EQ(model.Text(0, 2), "1K");
  EXPECT_EQ(model.Text(0, 1), "");
  EXPECT_TRUE(model.DeleteColumn(0));
  EXPECT_EQ(model.Text(2, 1), "3K");
  EXPECT_EQ(model.ContentWidth(), 90);

  EXPECT_TRUE(model.DeleteRow(0));
  EXPECT_EQ(model.RowCount(), 2);
  EXPECT_EQ(model.Data(0), 42u);
  // A deleted row's slot is used again, with nothing of the old row left in it.
  model.InsertRow(2, "d");
  EXPECT_EQ(model.Text(2, 1), "");
  EXPECT_EQ(model.Data(2), 0u);
  EXPECT_EQ(model.Text(7, 0), "");
}

TEST(ListModelTest, SelectionFocusAndAnchorFollowTheirRows) {
  ListModel model;
  model.InsertColumn(0, "n", 10);
  for (const char* t : {"a", "b", "c", "d"}) model.InsertRow(model.RowCount(), t);
  model.Select(1, true);
  model.Select(3, true);
  model.SetFocusRow(3);
  model.SetAnchorRow(1);
  EXPECT_EQ(model.SelectedRows(), (std::vector<int>{1, 3}));

  // Shown in reverse order: d c b a.
  EXPECT_TRUE(model.Reorder({3, 2, 1, 0}));
  EXPECT_EQ(model.SelectedRows(), (std::vector<int>{0, 2}));
  EXPECT_EQ(model.FocusRow(), 0);
  EXPECT_EQ(model.AnchorRow(), 2);
  EXPECT_FALSE(model.Reorder({0, 0, 1, 2}));
  EXPECT_FALSE(model.Reorder({0, 1, 2}));

  EXPECT_TRUE(model.DeleteRow(0));  // the focused, selected row
  EXPECT_EQ(model.FocusRow(), -1);
  EXPECT_EQ(model.SelectedCount(), 1);
  model.SelectRange(2, 0, true);
  EXPECT_EQ(model.SelectedCount(), 3);
  model.ClearSelection();
  EXPECT_EQ(model.SelectedCount(), 0);
  model.DeleteAllRows();
  EXPECT_EQ(model.RowCount(), 0);
  EXPECT_EQ(model.AnchorRow(), -1);
}

TEST(ListModelTest, TheObserverHearsOfEachKindOfChange) {
  ListModel model;
  Recorder recorder;
  model.SetObserver(&recorder);
  model.InsertColumn(0, "n", 10);
  model.InsertRow(0, "a");
  model.SetText(0, 0, "b");
  model.Select(0, true);
  model.Select(0, true);  // no change, no notice
  model.SetColumnWidth(0, 20);
  EXPECT_EQ(recorder.changes, (std::vector<std::pair<ListChange, int>>{{ListChange::kColumns, -1},
                                                                       {ListChange::kRows, -1},
                                                                       {ListChange::kRow, 0},
                                                                       {ListChange::kSelection, -1},
                                                                       {ListChange::kColumns, -1}}));
}

// The texts of many rows are stored once: rows repeating the same texts cost their cells only.
TEST(ListModelTest, RepeatedTextsAreStoredOnce) {
  ListModel model;
  model.InsertColumn(0, "n", 10);
  model.InsertColumn(1, "t", 10);
  for (int row = 0; row < 1000; ++row) {
    model.InsertRow(row, "name" + std::to_string(row));
    model.SetText(row, 1, "|\xc6\xc0\xc2\xdb|");
  }
  EXPECT_EQ(model.Texts().LiveTexts(), 1001u);
  EXPECT_EQ(model.TextId(0, 1), model.TextId(999, 1));
  for (int row = 0; row < 1000; ++row) model.SetText(row, 0, "same");
  EXPECT_EQ(model.Texts().LiveTexts(), 2u);
}

// Emptying a list gives its room back, whether all at once or row by row.
// Room reserved ahead (rows and texts, with rows and texts already in) changes nothing of what
// the list holds, before or after.
TEST(ListModelTest, ReservedRoomKeepsRowsAndTexts) {
  ListModel model;
  model.InsertColumn(0, "name", 100);
  model.InsertColumn(1, "size", 50);
  model.InsertRow(0, "a");
  model.SetText(0, 1, "1K");
  model.Select(0, true);
  model.Reserve(5000, 20000, 1 << 20);
  EXPECT_EQ(Column(model, 0), std::vector<std::string>({"a"}));
  EXPECT_TRUE(model.IsSelected(0));
  for (int row = 1; row < 5000; ++row) {
    model.InsertRow(row, "name " + std::to_string(row));
    model.SetText(row, 1, row % 2 == 0 ? "1K" : std::to_string(row) + "K");
  }
  EXPECT_EQ(model.RowCount(), 5000);
  EXPECT_EQ(model.Text(4999, 0), "name 4999");
  EXPECT_EQ(model.Text(4999, 1), "4999K");
  EXPECT_EQ(model.TextId(4998, 1), model.TextId(0, 1));
}

TEST(ListModelTest, AnEmptiedListKeepsNoRoomOfItsRows) {
  ListModel model;
  model.InsertColumn(0, "n", 10);
  const size_t empty = model.StructureBytes();
  for (int row = 0; row < 20000; ++row) model.InsertRow(row, "name " + std::to_string(row));
  EXPECT_GT(model.StructureBytes(), empty + 200000);
  model.DeleteAllRows();
  EXPECT_LE(model.StructureBytes(), empty);
  for (int row = 0; row < 20000; ++row) model.InsertRow(row, "name " + std::to_string(row));
  while (model.RowCount() > 0) model.DeleteRow(model.RowCount() - 1);
  EXPECT_LE(model.StructureBytes(), empty);
}

}  // namespace
