/*
 * Keeps a list's rows as slots in parallel arrays and shows them through order_, a permutation of
 * the slots in use. Calls by row index go through order_ to a slot, while calls by handle use the
 * slot directly and need the reverse index rowOfSlot_ to tell whether it is live. Whatever alters
 * order_ must either mark that index stale or update it, and the next lookup rebuilds it. Cells
 * hold ids from texts_, so each id taken for a cell is released when the cell is overwritten or
 * its row goes. Changes that show reach the observer through Notify, which a Batch holds back.
 */
#include "ui/core/list_model.h"

#include <algorithm>
#include <utility>

#include "ui/core/gentle_growth.h"

int ListModel::InsertColumn(int index, std::string title, int width, ListAlign align) {
  index = std::clamp(index, 0, ColumnCount());
  const size_t oldStride = Stride();
  columns_.insert(columns_.begin() + index, ListColumn{std::move(title), std::max(0, width), align});
  // The sort names its column by index, and an insertion can shift that index, so the sort in
  // force ends here.
  sortInForce_ = {};
  // The first column takes the rows' own texts; later ones get empty cells.
  if (Stride() != oldStride) Restride(oldStride, Stride(), index, -1);
  Notify(ListChange::kColumns);
  return index;
}

bool ListModel::DeleteColumn(int column) {
  if (column < 0 || column >= ColumnCount()) return false;
  const size_t oldStride = Stride();
  columns_.erase(columns_.begin() + column);
  sortInForce_ = {};
  // Stride() is 1 both with one column and with none, so deleting the last column leaves the cells
  // alone and the rows keep their texts.
  if (Stride() != oldStride) Restride(oldStride, Stride(), -1, column);
  Notify(ListChange::kColumns);
  return true;
}

const ListColumn& ListModel::Column(int column) const {
  static const ListColumn kNone;
  return column >= 0 && column < ColumnCount() ? columns_[static_cast<size_t>(column)] : kNone;
}

bool ListModel::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount()) return false;
  columns_[static_cast<size_t>(column)].width = std::max(0, width);
  Notify(ListChange::kColumns);
  return true;
}

int ListModel::ContentWidth() const {
  int width = 0;
  for (const ListColumn& c : columns_) width += c.width;
  return width;
}

// Rebuilds cells_ for a new number of cells per slot, free slots included, since a cell is found
// by slot * stride. An insertedAt or removedAt of -1 means none. Going from 2 to 3 cells with
// insertedAt 1, old cell 0 stays at 0, old cell 1 skips to 2, and cell 1 stays empty. A removed
// cell's text is released, not copied.
void ListModel::Restride(size_t oldStride, size_t newStride, int insertedAt, int removedAt) {
  const size_t slots = data_.size();
  std::vector<TextPool::Id> cells(slots * newStride, TextPool::kEmpty);
  for (size_t slot = 0; slot < slots; ++slot) {
    size_t to = 0;
    for (size_t from = 0; from < oldStride; ++from) {
      const TextPool::Id id = cells_[slot * oldStride + from];
      if (static_cast<int>(from) == removedAt) {
        texts_.Release(id);
        continue;
      }
      if (static_cast<int>(to) == insertedAt) ++to;
      cells[slot * newStride + to++] = id;
    }
  }
  cells_.swap(cells);
}

int ListModel::InsertRow(int index, std::string_view text, int image) {
  index = std::clamp(index, 0, RowCount());
  uint32_t slot;
  // A free slot is reused before the arrays grow, so a deleted row's handle can come to name a new
  // row.
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(data_.size());
    // These four arrays grow together: each slot number must be valid in all of them, with
    // Stride() cells in cells_.
    GrowGently(data_, 1);
    GrowGently(images_, 1);
    GrowGently(flags_, 1);
    GrowGently(cells_, Stride());
    data_.push_back(0);
    images_.push_back(-1);
    flags_.push_back(0);
    cells_.resize(cells_.size() + Stride(), TextPool::kEmpty);
  }
  data_[slot] = 0;
  images_[slot] = image;
  flags_[slot] = 0;
  // No release is needed first: a new slot's cells start empty and FreeSlot empties those of a
  // reused one.
  Cell(slot, 0) = texts_.Intern(text);
  GrowGently(order_, 1);
  order_.insert(order_.begin() + index, slot);
  // RowCount() already counts the new row, so this is true only when it went in last. Anywhere
  // else the rows behind it move up by one and the index must be rebuilt.
  if (rowOfSlotValid_ && index == RowCount() - 1) {
    // Appending keeps the index: only the new slot's entry changes.
    if (rowOfSlot_.size() <= slot) rowOfSlot_.resize(slot + 1, -1);
    rowOfSlot_[slot] = index;
  } else {
    OrderChanged();
  }
  Notify(ListChange::kRows);
  return index;
}

// Leaves order_ alone: the caller must also take the slot out of it and call OrderChanged, or a
// freed slot would still be shown.
void ListModel::FreeSlot(uint32_t slot) {
  for (size_t c = 0; c < Stride(); ++c) {
    texts_.Release(cells_[slot * Stride() + c]);
    cells_[slot * Stride() + c] = TextPool::kEmpty;
  }
  if (flags_[slot] & kSelected) --selectedCount_;
  flags_[slot] = 0;
  if (focusSlot_ == slot) focusSlot_ = kNoSlot;
  if (anchorSlot_ == slot) anchorSlot_ = kNoSlot;
  freeSlots_.push_back(slot);
}

bool ListModel::DeleteRow(int row) {
  if (!ValidRow(row)) return false;
  FreeSlot(SlotOf(row));
  order_.erase(order_.begin() + row);
  OrderChanged();
  if (order_.empty()) ResetRows();  // gives the room back
  Notify(ListChange::kRows);
  return true;
}

void ListModel::DeleteAllRows() {
  ResetRows();
  Notify(ListChange::kRows);
}

void ListModel::ResetRows() {
  // The room goes back too (assigning {} would keep it).
  texts_.Clear();
  std::vector<TextPool::Id>().swap(cells_);
  std::vector<uintptr_t>().swap(data_);
  std::vector<int32_t>().swap(images_);
  std::vector<uint8_t>().swap(flags_);
  std::vector<uint32_t>().swap(freeSlots_);
  std::vector<uint32_t>().swap(order_);
  selectedCount_ = 0;
  focusSlot_ = kNoSlot;
  anchorSlot_ = kNoSlot;
  std::vector<int32_t>().swap(rowOfSlot_);
  OrderChanged();
}

void ListModel::Reserve(size_t rows, size_t texts, size_t textBytes) {
  data_.reserve(data_.size() + rows);
  images_.reserve(images_.size() + rows);
  flags_.reserve(flags_.size() + rows);
  cells_.reserve(cells_.size() + rows * Stride());
  order_.reserve(order_.size() + rows);
  texts_.Reserve(texts, textBytes);
}

bool ListModel::SetText(int row, int column, std::string_view text) {
  if (!ValidRow(row) || column < 0 || static_cast<size_t>(column) >= Stride()) return false;
  TextPool::Id& cell = Cell(SlotOf(row), column);
  // The new id is taken before the old one is released, so a text that is set again unchanged
  // stays held throughout.
  const TextPool::Id id = texts_.Intern(text);
  texts_.Release(cell);
  cell = id;
  Notify(ListChange::kRow, row);
  return true;
}

std::string_view ListModel::Text(int row, int column) const { return texts_.View(TextId(row, column)); }

TextPool::Id ListModel::TextId(int row, int column) const {
  if (!ValidRow(row) || column < 0 || static_cast<size_t>(column) >= Stride()) return TextPool::kEmpty;
  return CellAt(SlotOf(row), column);
}

bool ListModel::SetData(int row, uintptr_t data) {
  if (!ValidRow(row)) return false;
  data_[SlotOf(row)] = data;
  return true;
}

uintptr_t ListModel::Data(int row) const { return ValidRow(row) ? data_[SlotOf(row)] : 0; }

bool ListModel::SetImage(int row, int image) {
  if (!ValidRow(row)) return false;
  images_[SlotOf(row)] = image;
  Notify(ListChange::kRow, row);
  return true;
}

int ListModel::Image(int row) const { return ValidRow(row) ? images_[SlotOf(row)] : -1; }

bool ListModel::IsSelected(int row) const { return ValidRow(row) && (flags_[SlotOf(row)] & kSelected); }

void ListModel::Select(int row, bool selected) {
  if (!ValidRow(row) || IsSelected(row) == selected) return;
  // The check above has established that the state differs, so flipping the bit sets it right and
  // the count moves by exactly one.
  flags_[SlotOf(row)] ^= kSelected;
  selectedCount_ += selected ? 1 : -1;
  Notify(ListChange::kSelection);
}

void ListModel::SelectRange(int first, int last, bool selected) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  // With no rows last becomes -1 and the loop does not run. The observer hears once for the whole
  // range, and not at all when no row changed.
  last = std::min(last, RowCount() - 1);
  bool changed = false;
  for (int row = first; row <= last; ++row) {
    uint8_t& flags = flags_[SlotOf(row)];
    if (static_cast<bool>(flags & kSelected) == selected) continue;
    flags ^= kSelected;
    selectedCount_ += selected ? 1 : -1;
    changed = true;
  }
  if (changed) Notify(ListChange::kSelection);
}

void ListModel::ClearSelection() {
  if (selectedCount_ == 0) return;
  for (uint8_t& flags : flags_) flags &= static_cast<uint8_t>(~kSelected);
  selectedCount_ = 0;
  Notify(ListChange::kSelection);
}

std::vector<int> ListModel::SelectedRows() const {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(selectedCount_));
  // Stops as soon as selectedCount_ rows are found: with only rows 3 and 7 selected, row 7 is the
  // last one looked at. This relies on the count matching the flags.
  for (int row = 0; row < RowCount() && static_cast<int>(rows.size()) < selectedCount_; ++row) {
    if (flags_[SlotOf(row)] & kSelected) rows.push_back(row);
  }
  return rows;
}

// An index out of range clears the focus.
void ListModel::SetFocusRow(int row) {
  const uint32_t slot = ValidRow(row) ? SlotOf(row) : kNoSlot;
  if (slot == focusSlot_) return;
  focusSlot_ = slot;
  Notify(ListChange::kSelection);
}

bool ListModel::IsFocused(int row) const { return ValidRow(row) && SlotOf(row) == focusSlot_; }

void ListModel::SetAnchorRow(int row) { anchorSlot_ = ValidRow(row) ? SlotOf(row) : kNoSlot; }

void ListModel::IndexRows() const {
  // Slots that order_ does not hold keep -1, which is how LiveSlot recognises a free one.
  rowOfSlot_.assign(data_.size(), -1);
  for (size_t i = 0; i < order_.size(); ++i) rowOfSlot_[order_[i]] = static_cast<int32_t>(i);
  rowOfSlotValid_ = true;
}

bool ListModel::SetTextOf(RowHandle handle, int column, std::string_view text) {
  const size_t stride = Stride();
  if (column < 0 || static_cast<size_t>(column) >= stride) return false;
  const int row = RowOf(handle);
  if (row < 0) return false;
  TextPool::Id& cell = cells_[handle * stride + static_cast<size_t>(column)];
  // An equal text returns false and notifies no one, unlike SetText, so a binding can write every
  // field again without causing repaints.
  if (texts_.View(cell) == text) return false;
  const TextPool::Id id = texts_.Intern(text);
  texts_.Release(cell);
  cell = id;
  if (batchDepth_ > 0)
    batchChanged_ = true;
  else
    Notify(ListChange::kRow, row);
  return true;
}

std::string_view ListModel::TextOf(RowHandle handle, int column) const {
  if (column < 0 || static_cast<size_t>(column) >= Stride() || !LiveSlot(handle)) return {};
  return texts_.View(CellAt(handle, column));
}

void ListModel::DeleteRows(const std::vector<RowHandle>& handles) {
  // Marks by slot, so repeated and dead handles count once or not at all: for {4, 4, 9} with slot
  // 9 free, count is 1. That makes the comparison with order_.size() below a true test for "all
  // rows".
  std::vector<uint8_t> doomed(data_.size(), 0);
  size_t count = 0;
  for (RowHandle slot : handles) {
    if (slot >= data_.size() || doomed[slot] || !LiveSlot(slot)) continue;
    doomed[slot] = 1;
    ++count;
  }
  if (count == 0) return;
  if (count == order_.size()) {
    ResetRows();
    Notify(ListChange::kRows);
    return;
  }
  // The slots are freed first and order_ is then compacted in a single pass, where DeleteRow would
  // shift its tail once per row.
  for (size_t slot = 0; slot < doomed.size(); ++slot) {
    if (doomed[slot]) FreeSlot(static_cast<uint32_t>(slot));
  }
  std::erase_if(order_, [&doomed](uint32_t slot) { return doomed[slot] != 0; });
  OrderChanged();
  Notify(ListChange::kRows);
}

bool ListModel::SetOrder(std::vector<RowHandle>& handles) {
  if (handles.size() != order_.size()) return false;
  seen_.assign(data_.size(), 0);
  for (RowHandle slot : handles) {
    // Equal sizes, no repeats and live slots only together prove a permutation, so no row can be
    // lost or shown twice.
    if (slot >= data_.size() || seen_[slot] || !LiveSlot(slot)) return false;
    seen_[slot] = 1;
  }
  // An order that already holds is a success without a notification, and the caller's vector is
  // not swapped.
  if (handles == order_) return true;
  order_.swap(handles);
  OrderChanged();
  Notify(ListChange::kRows);
  return true;
}

ListModel::Batch::~Batch() {
  // Only the outermost of nested batches reports. The depth is already 0 by then, otherwise Notify
  // would hold this call back too.
  if (--model_.batchDepth_ > 0 || !model_.batchChanged_) return;
  model_.batchChanged_ = false;
  model_.Notify(ListChange::kRows);
}

bool ListModel::Reorder(const std::vector<uint32_t>& order) {
  if (order.size() != order_.size()) return false;
  std::vector<uint8_t> seen(order.size(), 0);
  for (uint32_t from : order) {
    if (from >= order.size() || seen[from]) return false;
    seen[from] = 1;
  }
  std::vector<uint32_t> slots(order.size());
  // Takes old row indexes, not handles: with order_ {5, 7, 9}, the order {2, 0, 1} gives {9, 5,
  // 7}.
  for (size_t i = 0; i < order.size(); ++i) slots[i] = order_[order[i]];
  order_.swap(slots);
  OrderChanged();
  sortInForce_ = {};
  Notify(ListChange::kRows);
  return true;
}

size_t ListModel::StructureBytes() const {
  size_t bytes = sizeof(*this) + texts_.BookkeepingBytes();
  bytes += cells_.capacity() * sizeof(TextPool::Id) + data_.capacity() * sizeof(uintptr_t);
  bytes += images_.capacity() * sizeof(int32_t) + flags_.capacity() + freeSlots_.capacity() * sizeof(uint32_t);
  bytes += order_.capacity() * sizeof(uint32_t) + columns_.capacity() * sizeof(ListColumn);
  bytes += rowOfSlot_.capacity() * sizeof(int32_t);
  return bytes;
}

// Inside a batch the kind of change and its row are dropped; the batch's end reports kRows for
// everything.
void ListModel::Notify(ListChange change, int row) {
  if (batchDepth_ > 0) {
    batchChanged_ = true;
    return;
  }
  if (observer_) observer_->OnListChanged(change, row);
}
