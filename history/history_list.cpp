/*
 * Keeps one list of records in step with its text file. Changes are made in memory first and reach
 * the file through Save, which either appends the records not yet written or replaces the whole
 * file when rewrite_ is set. Append saves only after several changes, Delete at once. Deleted
 * records stay in the list with valid false, so the positions of the others do not shift.
 */
#include "history/history_list.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string_view>

#include "history/history_line.h"
#include "history/text_lines.h"
#include "platform/file_system.h"

template <class Line>
void HistoryList<Line>::Load(const std::string& path) {
  std::string bytes;
  if (path.empty() || !platform::ReadWholeFile(path, bytes)) return;
  ForEachLine(bytes, [&](std::string_view line) {
    std::optional<Record> record = Line::Parse(line);
    if (record) {
      // The record came from the file, so an appending save must not write it a second time.
      record->written = true;
      record->index = nextIndex_++;
      records_.push_back(std::move(*record));
    }
    return true;
  });
}

template <class Line>
void HistoryList<Line>::Append(Record record, const std::string& path) {
  record.written = false;
  record.valid = true;
  record.index = nextIndex_++;
  records_.push_back(std::move(record));
  // The old value is compared: the tenth change finds 9 and saves, and Save sets the count back to
  // 0.
  if (pending_++ == 9) Save(path);
}

template <class Line>
void HistoryList<Line>::Delete(int32_t position, const std::string& path) {
  if (position < 0 || static_cast<size_t>(position) >= records_.size()) return;
  records_[static_cast<size_t>(position)].valid = false;
  ++pending_;
  // The record's line may already be in the file as valid, and appending could not change it.
  rewrite_ = true;
  Save(path);
}

template <class Line>
std::vector<bool> HistoryList<Line>::DroppedByCap() const {
  std::vector<bool> dropped(records_.size(), false);
  if (records_.size() <= kCap) return dropped;
  std::vector<size_t> order(records_.size());
  std::iota(order.begin(), order.end(), 0);
  // Sorts positions instead of records, so the list keeps its order. With 5002 records the first
  // two positions in order are dropped; of equal times the lower position goes first.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return records_[a].time < records_[b].time; });
  for (size_t i = 0; i < records_.size() - kCap; ++i) dropped[order[i]] = true;
  return dropped;
}

template <class Line>
void HistoryList<Line>::Save(const std::string& path) {
  nextIndex_ = static_cast<int32_t>(records_.size());
  const std::vector<bool> dropped = DroppedByCap();
  if (path.empty()) {
    // No file yet: nothing is written.
  } else if (rewrite_) {
    std::string text;
    for (size_t i = 0; i < records_.size(); ++i) {
      if (!dropped[i]) text += Line::Format(records_[i]);
    }
    platform::WriteFileAtomic(path, text);
  } else {
    FILE* file = platform::OpenFile(path, "ab");
    for (size_t i = 0; i < records_.size(); ++i) {
      if (dropped[i] || records_[i].written || file == nullptr) continue;
      const std::string line = Line::Format(records_[i]);
      std::fwrite(line.data(), 1, line.size(), file);
      std::fflush(file);
    }
    if (file != nullptr) std::fclose(file);
  }
  // A file that cannot be written is not reported; dropped records are gone for good.
  for (Record& record : records_) record.written = true;
  pending_ = 0;
  rewrite_ = false;
}

template <class Line>
void HistoryList<Line>::Remove(const std::string& path) {
  records_.clear();
  if (path.empty()) return;
  // Opening with "wb" cuts the file to zero length; nothing needs to be written.
  if (FILE* file = platform::OpenFile(path, "wb")) std::fclose(file);
}

// The member bodies are in this source file, so a new line format needs its own instantiation here
// to link.
template class HistoryList<BrowseLine>;
template class HistoryList<DownloadLine>;
template class HistoryList<QueryLine>;
