#pragma once
// One history list (browse, download or search) and its file: appends, deletes, saves, sorted
// reads. Not locked: the store that owns the three lists locks around every call.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Orders records by less (kept stable) and sets every record's index to its position.
template <class Record, class Less>
void SortAndIndex(std::vector<Record>& records, Less less) {
  std::stable_sort(records.begin(), records.end(), less);
  for (size_t i = 0; i < records.size(); ++i) records[i].index = static_cast<int32_t>(i);
}

template <class Record>
bool NewerFirst(const Record& a, const Record& b) {
  return a.time > b.time;
}

template <class Line>
class HistoryList {
 public:
  using Record = typename Line::Record;
  // The most records one save keeps in the file; the oldest beyond it are dropped.
  static constexpr size_t kCap = 5000;

  // Every file operation takes an empty path as "no file": the list changes in memory only.
  // Adds the records of the file at path (a GBK path) at the end of the list.
  void Load(const std::string& path);
  // Adds a record; the tenth change since the last save saves the list.
  void Append(Record record, const std::string& path);
  // Marks the record at position deleted and rewrites the file at once, so the deletion lasts.
  // A position outside the list does nothing.
  void Delete(int32_t position, const std::string& path);
  // Appends the unwritten records to the file, or rewrites it whole when the rewrite tag is set.
  void Save(const std::string& path);
  // Newest first; then every record's index is its position.
  void SortByTime() { SortAndIndex(records_, NewerFirst<Record>); }
  // Ordered by less (kept stable); then every record's index is its position.
  template <class Less>
  void SortBy(Less less) {
    SortAndIndex(records_, less);
  }
  void Clear() { records_.clear(); }
  // Empties the list and its file.
  void Remove(const std::string& path);

  void SetRewrite(bool flag) { rewrite_ = flag; }
  const std::vector<Record>& Records() const { return records_; }

 private:
  // Which records a save leaves out: the oldest beyond the cap (by time, then position).
  std::vector<bool> DroppedByCap() const;

  std::vector<Record> records_;
  bool rewrite_ = false;
  int pending_ = 0;
  int32_t nextIndex_ = 0;
};
