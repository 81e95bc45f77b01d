/*
 * Turns mouse and key actions on a list into changes of the model's selection, focus row and
 * anchor row. Nothing is stored here: a plain or Ctrl click leaves its row in the model as the
 * anchor, and a later Shift action reads that back as the fixed end of its range.
 */
#include "ui/skin/core/list_selection.h"

#include "ui/core/list_model.h"

namespace {

// The anchor is not moved once set: with anchor 3, Shift on row 7 and then on row 5 leaves 3 to 5
// selected.
void SelectFromAnchor(ListModel& model, int row, bool keepOthers) {
  int anchor = model.AnchorRow();
  if (anchor < 0) {
    anchor = row;
    model.SetAnchorRow(row);
  }
  if (!keepOthers) model.ClearSelection();
  model.SelectRange(anchor, row, true);
  model.SetFocusRow(row);
}

void SelectOnly(ListModel& model, int row) {
  model.ClearSelection();
  model.Select(row, true);
  model.SetFocusRow(row);
  model.SetAnchorRow(row);
}

}  // namespace

void ClickListRow(ListModel& model, int row, ListModifiers modifiers) {
  if (row < 0 || row >= model.RowCount()) {
    if (!modifiers.control) model.ClearSelection();
    return;
  }
  if (modifiers.shift) {
    SelectFromAnchor(model, row, modifiers.control);
  } else if (modifiers.control) {
    model.Select(row, !model.IsSelected(row));
    model.SetFocusRow(row);
    model.SetAnchorRow(row);
  } else {
    SelectOnly(model, row);
  }
}

void MoveListFocus(ListModel& model, int row, ListModifiers modifiers) {
  if (row < 0 || row >= model.RowCount()) return;
  if (modifiers.shift) {
    SelectFromAnchor(model, row, modifiers.control);
  } else if (modifiers.control) {
    // Selection and anchor stay, so the focus can travel to a distant row for SpaceOnList to
    // toggle.
    model.SetFocusRow(row);
  } else {
    SelectOnly(model, row);
  }
}

void SpaceOnList(ListModel& model, ListModifiers modifiers) {
  const int row = model.FocusRow();
  if (row < 0) return;
  model.Select(row, modifiers.control ? !model.IsSelected(row) : true);
  model.SetAnchorRow(row);
}

void RightClickListRow(ListModel& model, int row) {
  if (row < 0 || row >= model.RowCount()) {
    model.ClearSelection();
    return;
  }
  // A right click inside a multiple selection must not collapse it to one row.
  if (!model.IsSelected(row)) {
    SelectOnly(model, row);
  } else {
    model.SetFocusRow(row);
  }
}
