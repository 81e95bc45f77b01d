#pragma once
// The rows of a skinned list, apart from any window: columns, the texts of every cell, each row's
// item data, image and selection, the focused row and the anchor of range selections. A list
// window draws from it and turns input into calls on it, so the lists and the pages built on them
// are driven and read without a display.
//
// Built for 100,000 rows and more: a row is a slot of fixed-size fields (a 32-bit text id per
// cell, its data, image and state); every distinct text is stored once in a TextPool; the order
// the rows are shown in is a permutation of slots, so sorting moves 32-bit numbers only. A slot
// is also the row's handle: it stays with the row while rows move, so a binding that keeps
// records beside the rows (record_list.h) reaches a row without searching for it.
// User-interface thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/text_pool.h"

enum class ListAlign { kLeft, kRight, kCenter };

struct ListColumn {
  std::string title;  // GBK
  int width = 0;      // pixels; 0 hides the column
  ListAlign align = ListAlign::kLeft;
};

// What changed in a model. `row` names the row for kRow, else -1.
enum class ListChange { kRows, kRow, kSelection, kColumns };

class ListModelObserver {
 public:
  virtual ~ListModelObserver() = default;
  virtual void OnListChanged(ListChange change, int row) = 0;
};

// The order of the last sort that is still in force: the column, how it compares (ListSortKind)
// and its direction. Bindings put new and changed rows where that order wants them.
struct ListSortOrder {
  int column = -1;  // -1: no sort in force
  int kind = 0;
  bool descending = false;
  bool Active() const { return column >= 0; }
};

class ListModel {
 public:
  // A row's handle: the same for the life of the row, whatever its index.
  using RowHandle = uint32_t;
  static constexpr RowHandle kNoRow = UINT32_MAX;

  ListModel() = default;
  ListModel(const ListModel&) = delete;
  ListModel& operator=(const ListModel&) = delete;

  // One observer (the window that shows the model); null for none.
  void SetObserver(ListModelObserver* observer) { observer_ = observer; }

  // Columns. InsertColumn puts the column at index (clamped to 0..count) and answers its index;
  // the cells of the rows move with their columns.
  int InsertColumn(int index, std::string title, int width, ListAlign align = ListAlign::kLeft);
  bool DeleteColumn(int column);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // The column; an empty one for an index out of range.
  const ListColumn& Column(int column) const;
  bool SetColumnWidth(int column, int width);
  // Sum of the column widths.
  int ContentWidth() const;

  // Rows, by the index they are shown at. InsertRow puts a row with the text of its first cell at
  // index (clamped to 0..count) and answers its index.
  int InsertRow(int index, std::string_view text, int image = -1);
  bool DeleteRow(int row);
  void DeleteAllRows();
  int RowCount() const { return static_cast<int>(order_.size()); }
  // Room for that many more rows and for their texts (that many more distinct texts of that many
  // bytes), so that a large fill does not grow the arrays a step at a time.
  void Reserve(size_t rows, size_t texts, size_t textBytes);

  // Cell texts (GBK). Column 0 is the row's own text; a row holds a text for every column.
  bool SetText(int row, int column, std::string_view text);
  // The text; empty out of range. Valid until the model changes.
  std::string_view Text(int row, int column) const;
  // The same text as a cheap id: equal texts have equal ids (TextPool::kEmpty for none).
  TextPool::Id TextId(int row, int column) const;
  const TextPool& Texts() const { return texts_; }

  bool SetData(int row, uintptr_t data);
  uintptr_t Data(int row) const;
  bool SetImage(int row, int image);
  int Image(int row) const;

  // Selection, focus and anchor follow their rows when rows move.
  bool IsSelected(int row) const;
  void Select(int row, bool selected);
  // Every row from first to last (either order) gets the state.
  void SelectRange(int first, int last, bool selected);
  void ClearSelection();
  int SelectedCount() const { return selectedCount_; }
  // The selected rows in increasing order.
  std::vector<int> SelectedRows() const;
  // The focused row, -1 for none.
  int FocusRow() const { return IndexOfSlot(focusSlot_); }
  void SetFocusRow(int row);
  bool IsFocused(int row) const;
  // Where Shift extends a selection from; -1 for none.
  int AnchorRow() const { return IndexOfSlot(anchorSlot_); }
  void SetAnchorRow(int row);

  // Shows the rows in a new order: the row at new index i is the one that was at order[i].
  // False, with nothing changed, unless order is a permutation of 0..count-1. Ends the sort in
  // force.
  bool Reorder(const std::vector<uint32_t>& order);

  // Rows by handle. HandleOf answers kNoRow for an index out of range, RowOf -1 for a handle of
  // no row (an index of every handle is kept, rebuilt after the order changed).
  RowHandle HandleOf(int row) const { return ValidRow(row) ? SlotOf(row) : kNoRow; }
  int RowOf(RowHandle handle) const {
    if (handle >= data_.size()) return -1;  // kNoRow too
    if (!rowOfSlotValid_) IndexRows();
    return handle < rowOfSlot_.size() ? rowOfSlot_[handle] : -1;
  }
  // The handles in the order the rows show.
  const std::vector<RowHandle>& Handles() const { return order_; }
  // Sets a cell of the row; true when its text changed.
  bool SetTextOf(RowHandle handle, int column, std::string_view text);
  std::string_view TextOf(RowHandle handle, int column) const;
  // Deletes the rows of the handles (handles of no row are passed over) in one pass.
  void DeleteRows(const std::vector<RowHandle>& handles);
  // Shows the rows in the order of the handles; false, with nothing changed, unless it holds
  // every row's handle once. Keeps the sort in force: the caller keeps to it. The vector is
  // swapped in; what it holds afterwards is the caller's to use again.
  bool SetOrder(std::vector<RowHandle>& handles);

  // The last sort's order while it holds (SortListByColumn sets it; Reorder and changes of the
  // columns end it).
  const ListSortOrder& SortInForce() const { return sortInForce_; }
  void SetSortInForce(const ListSortOrder& order) {
    sortInForce_ = order;
    ++sortCount_;
  }
  // How many sorts were put in force so far: a binding's keys of one sort are good while it stays.
  uint64_t SortCount() const { return sortCount_; }

  // Holds back the observer's calls while it lives; it hears of one change of the rows at the
  // end when anything changed (a binding's update of many rows costs one repaint).
  class Batch {
   public:
    explicit Batch(ListModel& model) : model_(model) { ++model_.batchDepth_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    ListModel& model_;
  };
  // Orders the rows by a key made once from each row's text in the column (key(text)), compared
  // with less(a, b); rows of equal keys keep their order. The texts are read in the order they
  // are stored, which is quick for a whole column of 100,000 rows.
  template <typename KeyOf, typename Less>
  void SortByKeys(int column, KeyOf key, Less less);

  // Bytes of the model's own structures (rows, cells, order, the text pool's bookkeeping), and
  // of the distinct texts it holds.
  size_t StructureBytes() const;
  size_t TextBytes() const { return texts_.TextBytes(); }

 private:
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  enum : uint8_t { kSelected = 1 };

  bool ValidRow(int row) const { return row >= 0 && row < RowCount(); }
  size_t Stride() const { return columns_.empty() ? 1 : columns_.size(); }
  uint32_t SlotOf(int row) const { return order_[static_cast<size_t>(row)]; }
  TextPool::Id& Cell(uint32_t slot, int column) { return cells_[slot * Stride() + static_cast<size_t>(column)]; }
  TextPool::Id CellAt(uint32_t slot, int column) const { return cells_[slot * Stride() + static_cast<size_t>(column)]; }
  int IndexOfSlot(uint32_t slot) const { return RowOf(slot); }
  bool LiveSlot(uint32_t slot) const { return RowOf(slot) >= 0; }
  // Rebuilds the index of every handle's row.
  void IndexRows() const;
  void OrderChanged() { rowOfSlotValid_ = false; }
  void ResetRows();
  // Empties a deleted row's slot (its texts, flags, focus and anchor) and keeps it for reuse.
  void FreeSlot(uint32_t slot);
  void Restride(size_t oldStride, size_t newStride, int insertedAt, int removedAt);
  void Notify(ListChange change, int row = -1);

  std::vector<ListColumn> columns_;
  TextPool texts_;
  std::vector<TextPool::Id> cells_;  // Stride() per slot
  std::vector<uintptr_t> data_;
  std::vector<int32_t> images_;
  std::vector<uint8_t> flags_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> order_;  // shown index -> slot
  int selectedCount_ = 0;
  uint32_t focusSlot_ = kNoSlot;
  uint32_t anchorSlot_ = kNoSlot;
  ListSortOrder sortInForce_;
  uint64_t sortCount_ = 0;
  // slot -> shown index (-1 for a free slot), valid while rowOfSlotValid_.
  mutable std::vector<int32_t> rowOfSlot_;
  std::vector<uint8_t> seen_;  // SetOrder's marks, kept for the next
  mutable bool rowOfSlotValid_ = false;
  int batchDepth_ = 0;
  bool batchChanged_ = false;
  ListModelObserver* observer_ = nullptr;
};

template <typename KeyOf, typename Less>
void ListModel::SortByKeys(int column, KeyOf key, Less less) {
  if (column < 0 || static_cast<size_t>(column) >= Stride() || order_.empty()) return;
  using Key = decltype(key(std::string_view()));
  std::vector<Key> keys(data_.size());
  for (size_t slot = 0; slot < data_.size(); ++slot) keys[slot] = key(texts_.View(cells_[slot * Stride() + column]));
  std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) { return less(keys[a], keys[b]); });
  OrderChanged();
  Notify(ListChange::kRows);
}
