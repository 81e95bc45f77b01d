#pragma once
// What clicks and keys do to the selection of a list, as the system's lists behave: a click
// selects one row, Ctrl toggles a row, Shift selects from the anchor to the row (Ctrl and Shift
// together add that range), the arrow keys move the focus likewise, and a right click selects
// the row under it unless it is selected already.

class ListModel;

struct ListModifiers {
  bool shift = false;
  bool control = false;
};

// A left click on a row; -1 for empty space (clears the selection unless Ctrl is held).
void ClickListRow(ListModel& model, int row, ListModifiers modifiers);
// The focus moved by a key to the row.
void MoveListFocus(ListModel& model, int row, ListModifiers modifiers);
// The space bar: selects the focused row; with Ctrl it toggles it.
void SpaceOnList(ListModel& model, ListModifiers modifiers);
// A right click on a row; -1 for empty space (clears the selection).
void RightClickListRow(ListModel& model, int row);
