#include "ui/core/list_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "common/text_numbers.h"
#include "ui/core/list_model.h"

int CompareSortTexts(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

double SortSizeValue(std::string_view text) {
  if (text.empty()) return 0;
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const char unit = lower.back();
  double scale = 1;
  if (unit == 'k') scale = 1024.0;
  else if (unit == 'm') scale = 1048576.0;
  else if (unit == 'g') scale = 1073741824.0;
  const bool digit = unit >= '0' && unit <= '9';
  if (!digit) lower.pop_back();
  return static_cast<double>(StringToFloat(lower)) * scale;
}

int CompareSortSizes(double a, double b) {
  if (std::fabs(a - b) < 1) return 0;
  return a < b ? -1 : 1;
}

bool SortListByColumn(ListModel& model, ListSortState& state, int column, int kind) {
  const int rows = model.RowCount();
  if (rows == 0 || column < 0 || column >= model.ColumnCount()) return false;
  state.column = column;
  for (int row = 0; row < rows; ++row) model.SetData(row, static_cast<uintptr_t>(row));

  // Sorting moves row numbers only; the keys are read once. A stable merge sort stays within
  // its range even though "less than 1 apart" is not a strict ordering of sizes.
  std::vector<uint32_t> order(static_cast<size_t>(rows));
  std::iota(order.begin(), order.end(), 0u);
  const int sign = state.descending ? -1 : 1;
  if (kind == kSortText) {
    std::vector<std::string_view> keys(order.size());
    for (int row = 0; row < rows; ++row) keys[static_cast<size_t>(row)] = model.Text(row, column);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return sign * CompareSortTexts(keys[a], keys[b]) < 0; });
  } else if (kind == kSortInteger) {
    std::vector<int32_t> keys(order.size());
    for (int row = 0; row < rows; ++row) keys[static_cast<size_t>(row)] = StringToInt(std::string(model.Text(row, column)));
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return state.descending ? keys[b] < keys[a] : keys[a] < keys[b];
    });
  } else if (kind == kSortSize) {
    std::vector<double> keys(order.size());
    for (int row = 0; row < rows; ++row) keys[static_cast<size_t>(row)] = SortSizeValue(model.Text(row, column));
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return sign * CompareSortSizes(keys[a], keys[b]) < 0; });
  }
  if (kind == kSortText || kind == kSortInteger || kind == kSortSize) model.Reorder(order);
  state.descending = !state.descending;
  return true;
}
