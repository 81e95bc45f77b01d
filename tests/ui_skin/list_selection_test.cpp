/*
 * Replays short scripts of clicks and keys on a ListModel and compares the selected rows, the
 * focus and the anchor at the end. Each case gets a fresh model of ten rows, so cases cannot
 * influence each other, while the steps within a case build on one another.
 */
#include "ui/skin/core/list_selection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/core/list_model.h"

namespace {

struct Step {
  enum Kind { kClick, kKey, kSpace, kRight } kind;
  // For clicks this is the row hit, with -1 for empty space; for kKey it is the row to move to,
  // not a distance. kSpace ignores it and works on the model's focus row.
  int row = -1;
  bool shift = false;
  bool control = false;
};

// Runs the steps on a list of ten rows and answers the selected rows, the focus and the anchor.
struct SelectionOutcome {
  std::vector<int> selected;
  int focus;
  int anchor;
  // Lets one EXPECT_EQ compare all three parts of the outcome.
  bool operator==(const SelectionOutcome&) const = default;
};

SelectionOutcome RunSteps(const std::vector<Step>& steps) {
  ListModel model;
  model.InsertColumn(0, "n", 10);
  for (int i = 0; i < 10; ++i) model.InsertRow(i, std::to_string(i));
  for (const Step& s : steps) {
    // Shift stands before control here, as in Step; a right click takes no modifiers.
    const ListModifiers mods{s.shift, s.control};
    switch (s.kind) {
      case Step::kClick:
        ClickListRow(model, s.row, mods);
        break;
      case Step::kKey:
        MoveListFocus(model, s.row, mods);
        break;
      case Step::kSpace:
        SpaceOnList(model, mods);
        break;
      case Step::kRight:
        RightClickListRow(model, s.row);
        break;
    }
  }
  return {model.SelectedRows(), model.FocusRow(), model.AnchorRow()};
}

// In "ctrl adds and toggles" the selection grows from {3} to {3, 5} and {3, 5, 7}; the last ctrl
// click takes 3 out again but still moves focus and anchor to it. A shift click leaves the anchor
// alone: with anchor 6, row 2 gives 2..6 and row 8 then gives 6..8.
TEST(ListSelectionTest, ClicksKeysAndModifiers) {
  const struct {
    const char* name;
    std::vector<Step> steps;
    SelectionOutcome outcome;
  } cases[] = {
      {"click", {{Step::kClick, 3}, {Step::kClick, 5}}, {{5}, 5, 5}},
      {"ctrl adds and toggles",
       {{Step::kClick, 3},
        {Step::kClick, 5, false, true},
        {Step::kClick, 7, false, true},
        {Step::kClick, 3, false, true}},
       {{5, 7}, 3, 3}},
      {"shift from the anchor", {{Step::kClick, 6}, {Step::kClick, 2, true}}, {{2, 3, 4, 5, 6}, 2, 6}},
      {"shift again replaces the range",
       {{Step::kClick, 6}, {Step::kClick, 2, true}, {Step::kClick, 8, true}},
       {{6, 7, 8}, 8, 6}},
      {"ctrl+shift adds a range",
       {{Step::kClick, 1}, {Step::kClick, 5, false, true}, {Step::kClick, 7, true, true}},
       {{1, 5, 6, 7}, 7, 5}},
      {"shift without an anchor selects the row", {{Step::kClick, 4, true}}, {{4}, 4, 4}},
      {"empty space clears", {{Step::kClick, 4}, {Step::kClick, -1}}, {{}, 4, 4}},
      {"ctrl on empty space keeps", {{Step::kClick, 4}, {Step::kClick, -1, false, true}}, {{4}, 4, 4}},
      {"arrow keys",
       {{Step::kClick, 4}, {Step::kKey, 5}, {Step::kKey, 6, true}, {Step::kKey, 7, true}},
       {{5, 6, 7}, 7, 5}},
      {"ctrl moves the focus only", {{Step::kClick, 4}, {Step::kKey, 6, false, true}}, {{4}, 6, 4}},
      {"space selects the focused row",
       {{Step::kClick, 4}, {Step::kKey, 6, false, true}, {Step::kSpace, 0}},
       {{4, 6}, 6, 6}},
      {"ctrl+space toggles it", {{Step::kClick, 4}, {Step::kSpace, 0, false, true}}, {{}, 4, 4}},
      {"right click on an unselected row selects it",
       {{Step::kClick, 2}, {Step::kClick, 3, false, true}, {Step::kRight, 8}},
       {{8}, 8, 8}},
      {"right click on a selected row keeps the selection",
       {{Step::kClick, 2}, {Step::kClick, 3, false, true}, {Step::kRight, 2}},
       {{2, 3}, 2, 3}},
      {"right click on empty space clears", {{Step::kClick, 2}, {Step::kRight, -1}}, {{}, 2, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunSteps(c.steps), c.outcome) << c.name;
}

}  // namespace
