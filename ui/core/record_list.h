#pragma once
// A list's rows bound to a page's own records. The page names its columns once (a title, a
// width, how the column sorts, and the function that writes a record's text in that column),
// then hands records in and reads them back by row id or by the index a row shows at. The rows
// live in the list's ListModel, which the list window draws; the binding writes the exact cell
// texts there and changes only the cells whose text changed.
//
// A record's row keeps its handle while the record is updated, so a row's selection, focus and
// place stay with its id. Rows that come or whose sorted text changes go where the model's sort
// in force (the last column sort) wants them, so a sort holds through updates; without a sort in
// force new rows go to the end. Hand many records at once (Put of a list, Replace): the rows are
// placed in one pass and the list repaints once. A page whose records change a few fields at a
// time, and whose rows are its only copy of them, changes a record in place (Update).
//
// Record: a value type. RowId: what names a record's row (equality and Hash). A row's picture,
// when the list shows pictures, comes from the record too (ImageOf). The binding owns the model's
// rows: nothing else adds, deletes or reorders them except the model's own sort.
// User-interface thread only.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ui/core/list_model.h"
#include "ui/core/list_sort.h"

template <typename Record>
struct RecordColumn {
  std::string title;  // GBK
  int width = 0;
  int sortKind = kSortText;  // ListSortKind
  std::function<std::string(const Record&)> text;
  ListAlign align = ListAlign::kLeft;
};

template <typename Record, typename RowId, typename Hash = std::hash<RowId>>
class RecordList {
 public:
  using Columns = std::vector<RecordColumn<Record>>;
  using IdOf = std::function<RowId(const Record&)>;
  using ImageOf = std::function<int(const Record&)>;
  using Handle = ListModel::RowHandle;

  // Puts the columns into the model, which has none yet. imageOf: the row's picture (none: -1).
  RecordList(ListModel& model, Columns columns, IdOf idOf, ImageOf imageOf = {})
      : model_(model), columns_(std::move(columns)), idOf_(std::move(idOf)), imageOf_(std::move(imageOf)) {
    for (const RecordColumn<Record>& c : columns_) model_.InsertColumn(model_.ColumnCount(), c.title, c.width, c.align);
  }
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;

  ListModel& Model() { return model_; }
  const ListModel& Model() const { return model_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // How the column sorts (the list's GetSortKind); text for a column out of range.
  int SortKind(int column) const { return ValidColumn(column) ? columns_[static_cast<size_t>(column)].sortKind : 0; }
  // The record's text in the column, as the row shows it.
  std::string CellText(const Record& record, int column) const {
    return ValidColumn(column) ? columns_[static_cast<size_t>(column)].text(record) : std::string();
  }

  // Adds each record as a new row, or updates the row of its id. The records handed over by
  // value are moved in.
  void Put(const std::vector<Record>& records) { PutAll(records); }
  void Put(std::vector<Record>&& records) { PutAll(std::move(records)); }
  void Put(const Record& record) { PutSingle(record); }
  void Put(Record&& record) { PutSingle(std::move(record)); }
  // Changes the record of the id in place (change(Record&), which keeps its id), then writes the
  // cells whose text changed and the picture, and places the row again when its text in the
  // sort's column changed. Each changed cell is told on its own, as a cell's change outside a
  // batch is: the list repaints only a row in view. False when no row has the id.
  template <typename Change>
  bool Update(const RowId& id, Change change) {
    const auto it = ids_.find(id);
    if (it == ids_.end()) return false;
    const Handle handle = it->second;
    Record& record = *bySlot_[handle];
    change(record);
    const ListSortOrder sort = model_.SortInForce();
    std::vector<Handle> moved;
    WriteCells(handle, record, sort, moved);
    Place(sort, moved);
    return true;
  }
  // The records become exactly these: rows of other ids go, the others are put.
  void Replace(const std::vector<Record>& records) {
    ReplaceWhere([](const Record&) { return true; }, records);
  }
  // As Replace for the rows whose record satisfies within(record) (a part of the list, such as
  // the rows of one kind): of those, the rows whose ids the records lack go; the records are put.
  template <typename Within>
  void ReplaceWhere(Within within, const std::vector<Record>& records) {
    ListModel::Batch batch(model_);
    std::unordered_set<RowId, Hash> fresh;
    fresh.reserve(records.size());
    for (const Record& record : records) fresh.insert(idOf_(record));
    RemoveRowsIf([&](const Record& record) { return within(record) && !fresh.count(idOf_(record)); });
    Put(records);
  }
  // Removes the rows whose record satisfies gone(record); how many went.
  template <typename Gone>
  size_t RemoveIf(Gone gone) {
    return RemoveRowsIf(gone);
  }
  bool Remove(const RowId& id) {
    return RemoveRowsIf([&](const Record& record) { return idOf_(record) == id; }, &id) > 0;
  }
  // Removes every row. The sort in force ends with them: the next records show in the order
  // they are put, until the next sort.
  void Clear() {
    ids_.clear();
    bySlot_.clear();
    ListModel::Batch batch(model_);
    model_.DeleteAllRows();
    model_.SetSortInForce({});
  }

  size_t Size() const { return ids_.size(); }
  // The record of the id, or of the row at an index; null for none.
  const Record* Find(const RowId& id) const {
    const auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : &*bySlot_[it->second];
  }
  const Record* RecordAt(int row) const { return RecordOf(model_.HandleOf(row)); }
  std::optional<RowId> IdAt(int row) const {
    const Record* record = RecordAt(row);
    return record ? std::optional<RowId>(idOf_(*record)) : std::nullopt;
  }
  // The index the row of the id shows at; -1 for none.
  int RowOf(const RowId& id) const {
    const auto it = ids_.find(id);
    return it == ids_.end() ? -1 : model_.RowOf(it->second);
  }
  // The ids of the selected rows, in the order they show.
  std::vector<RowId> SelectedIds() const {
    std::vector<RowId> ids;
    for (int row : model_.SelectedRows()) ids.push_back(idOf_(*RecordAt(row)));
    return ids;
  }
  // Selects the row of the id alone and gives it the focus; false when no row has the id.
  bool SelectOnly(const RowId& id) {
    const int row = RowOf(id);
    if (row < 0) return false;
    model_.ClearSelection();
    model_.Select(row, true);
    model_.SetFocusRow(row);
    model_.SetAnchorRow(row);
    return true;
  }
  // Sorts by the column as its kind says, through the state the lists share (SortListByColumn:
  // each sort reverses its direction). The order holds for the rows put later.
  bool SortByColumn(ListSortState& state, int column) {
    return SortListByColumn(model_, state, column, SortKind(column));
  }

 private:
  bool ValidColumn(int column) const { return column >= 0 && column < ColumnCount(); }
  const Record* RecordOf(Handle handle) const {
    return handle < bySlot_.size() && bySlot_[handle] ? &*bySlot_[handle] : nullptr;
  }

  // Records: a vector to copy from (an lvalue) or to move from.
  template <typename Records>
  void PutAll(Records&& records) {
    ListModel::Batch batch(model_);
    const ListSortOrder sort = model_.SortInForce();
    std::vector<Handle> moved;
    for (auto& record : records) {
      if constexpr (std::is_lvalue_reference_v<Records>)
        PutOne(record, sort, moved);
      else
        PutOne(std::move(record), sort, moved);
    }
    Place(sort, moved);
  }

  // record: a const or a movable Record.
  template <typename R>
  void PutSingle(R&& record) {
    ListModel::Batch batch(model_);
    const ListSortOrder sort = model_.SortInForce();
    std::vector<Handle> moved;
    PutOne(std::forward<R>(record), sort, moved);
    Place(sort, moved);
  }

  // record: a const or a movable Record.
  template <typename R>
  void PutOne(R&& record, const ListSortOrder& sort, std::vector<Handle>& moved) {
    const RowId id = idOf_(record);
    const int image = imageOf_ ? imageOf_(record) : -1;
    const auto it = ids_.find(id);
    if (it == ids_.end()) {
      const int row = model_.InsertRow(model_.RowCount(), CellText(record, 0), image);
      const Handle handle = model_.HandleOf(row);
      for (int column = 1; column < ColumnCount(); ++column) model_.SetTextOf(handle, column, CellText(record, column));
      if (bySlot_.size() <= handle) bySlot_.resize(handle + 1);
      bySlot_[handle] = std::forward<R>(record);
      ids_.emplace(id, handle);
      if (sort.Active()) moved.push_back(handle);
      return;
    }
    const Handle handle = it->second;
    WriteCells(handle, record, sort, moved, image);
    bySlot_[handle] = std::forward<R>(record);
  }

  // Writes the record's texts into the cells of its row and its picture; the row goes to moved
  // when its text in the sort's column changed.
  void WriteCells(Handle handle, const Record& record, const ListSortOrder& sort, std::vector<Handle>& moved) {
    WriteCells(handle, record, sort, moved, imageOf_ ? imageOf_(record) : -1);
  }
  void WriteCells(Handle handle, const Record& record, const ListSortOrder& sort, std::vector<Handle>& moved,
                  int image) {
    for (int column = 0; column < ColumnCount(); ++column) {
      const bool changed = model_.SetTextOf(handle, column, CellText(record, column));
      if (changed && column == sort.column) moved.push_back(handle);
    }
    if (imageOf_) {
      const int row = model_.RowOf(handle);
      if (model_.Image(row) != image) model_.SetImage(row, image);
    }
  }

  // Puts the moved rows where the sort wants them: the other rows keep their order (they are in
  // sorted order already), each moved row goes after the last row that does not sort after it.
  // Numbers of integer and size columns are read once per row and kept while the sort stays.
  void Place(const ListSortOrder& sort, std::vector<Handle>& moved) {
    if (!sort.Active() || moved.empty()) return;
    const std::vector<Handle>& handles = model_.Handles();
    std::vector<uint8_t>& isMoved = isMoved_;
    isMoved.resize(bySlot_.size(), 0);
    size_t count = 0;
    for (Handle handle : moved) {
      if (!isMoved[handle]) moved[count++] = handle;
      isMoved[handle] = 1;
    }
    moved.resize(count);
    PrepareKeys(sort, moved);
    const auto less = [&](Handle a, Handle b) {
      if (sort.kind == kSortText)
        return SortTextLess(kSortText, sort.descending, model_.TextOf(a, sort.column), model_.TextOf(b, sort.column));
      const double x = KeyOf(a, sort);
      const double y = KeyOf(b, sort);
      const int order = sort.kind == kSortSize ? CompareSortSizes(x, y) : (x < y ? -1 : (y < x ? 1 : 0));
      return (sort.descending ? -order : order) < 0;
    };
    // The moved rows are taken in the order they show, so those of equal texts keep it.
    std::vector<Handle>& rest = rest_;
    rest.clear();
    size_t shown = 0;
    for (Handle handle : handles) {
      if (isMoved[handle]) {
        isMoved[handle] = 0;
        moved[shown++] = handle;
      } else {
        rest.push_back(handle);
      }
    }
    moved.resize(shown);  // every moved row shows: Put adds rows and removes none
    std::stable_sort(moved.begin(), moved.end(), less);
    std::vector<Handle>& order = order_;
    order.clear();
    auto from = rest.begin();
    for (Handle handle : moved) {
      const auto to = std::upper_bound(from, rest.end(), handle, less);
      order.insert(order.end(), from, to);
      order.push_back(handle);
      from = to;
    }
    order.insert(order.end(), from, rest.end());
    model_.SetOrder(order);
  }

  // The numbers of the sort's column: all forgotten when another sort came into force, those of
  // the moved rows (their texts changed, or they are new) in any case.
  void PrepareKeys(const ListSortOrder& sort, const std::vector<Handle>& moved) {
    if (sort.kind == kSortText) return;
    if (keysOfSort_ != model_.SortCount()) {
      keysOfSort_ = model_.SortCount();
      std::fill(keyKnown_.begin(), keyKnown_.end(), 0);
    }
    if (keys_.size() < bySlot_.size()) {
      keys_.resize(bySlot_.size());
      keyKnown_.resize(bySlot_.size(), 0);
    }
    for (Handle handle : moved) keyKnown_[handle] = 0;
  }
  double KeyOf(Handle handle, const ListSortOrder& sort) {
    if (keyKnown_[handle]) return keys_[handle];
    const std::string_view text = model_.TextOf(handle, sort.column);
    const double key = sort.kind == kSortSize ? SortSizeValue(text) : static_cast<double>(SortIntegerValue(text));
    keys_[handle] = key;
    keyKnown_[handle] = 1;
    return key;
  }

  template <typename Gone>
  size_t RemoveRowsIf(Gone gone, const RowId* only = nullptr) {
    std::vector<Handle> doomed;
    if (only) {
      const auto it = ids_.find(*only);
      if (it != ids_.end()) doomed.push_back(it->second);
    } else {
      for (Handle handle : model_.Handles()) {
        const Record* record = RecordOf(handle);
        if (record && gone(*record)) doomed.push_back(handle);
      }
    }
    if (doomed.empty()) return 0;
    for (Handle handle : doomed) {
      ids_.erase(idOf_(*bySlot_[handle]));
      bySlot_[handle].reset();
    }
    model_.DeleteRows(doomed);
    // The last row gone, the model starts its handles again from the first.
    if (model_.RowCount() == 0) bySlot_.clear();
    return doomed.size();
  }

  ListModel& model_;
  const Columns columns_;
  const IdOf idOf_;
  const ImageOf imageOf_;
  std::unordered_map<RowId, Handle, Hash> ids_;
  std::vector<std::optional<Record>> bySlot_;  // a row's record by its handle
  std::vector<double> keys_;                   // by handle: the number of the sort's column
  std::vector<uint8_t> keyKnown_;              // by handle: keys_ holds it
  uint64_t keysOfSort_ = 0;                    // the sort (ListModel::SortCount) the keys are of
  // Place's working room, kept for the next update.
  std::vector<uint8_t> isMoved_;
  std::vector<Handle> rest_;
  std::vector<Handle> order_;
};
