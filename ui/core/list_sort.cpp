/*
 * Turns cell texts into comparable keys and sorts a ListModel by one column of them.
 * SortListByColumn picks key and comparison by kind and leaves the moving of rows to the model's
 * SortByKeys. SortTextLess applies the same comparisons to two single texts, so a row placed with
 * it fits the order of a finished sort.
 */
#include "ui/core/list_sort.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/text_numbers.h"
#include "ui/core/list_model.h"

int CompareSortTexts(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Without the casts, bytes from 0x80 up would sort before ASCII wherever char is signed.
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// The number a stream reads from the start of the text (StringToFloat); the plain "digits" and
// "digits.digits" that sizes are written in are read without a stream, to the same value.
float SizeNumber(const std::string& text) {
  const size_t dot = text.find('.');
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::string_view whole(text);
  // Without a dot, substr(0, npos) is the whole text. "12.5" passes, while "12.", ".5" and "-3"
  // have an empty or non-digit part and go to the stream.
  if (digits(whole.substr(0, dot)) && (dot == std::string::npos || digits(whole.substr(dot + 1)))) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  return StringToFloat(text);
}

}  // namespace

double SortSizeValue(std::string_view text) {
  if (text.empty()) return 0;
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  // "1.5M" becomes "1.5m", the unit is cut off and 1.5 * 1048576 gives 1572864.
  const char unit = lower.back();
  double scale = 1;
  if (unit == 'k')
    scale = 1024.0;
  else if (unit == 'm')
    scale = 1048576.0;
  else if (unit == 'g')
    scale = 1073741824.0;
  const bool digit = unit >= '0' && unit <= '9';
  if (!digit) lower.pop_back();
  return static_cast<double>(SizeNumber(lower)) * scale;
}

int32_t SortIntegerValue(std::string_view text) { return StringToInt(std::string(text)); }

int CompareSortSizes(double a, double b) {
  // This equality does not carry over: 0 equals 0.6 and 0.6 equals 1.2, yet 0 comes before 1.2.
  if (std::fabs(a - b) < 1) return 0;
  return a < b ? -1 : 1;
}

bool SortTextLess(int kind, bool descending, std::string_view a, std::string_view b) {
  int order = 0;
  if (kind == kSortText)
    order = CompareSortTexts(a, b);
  else if (kind == kSortInteger) {
    const int32_t x = StringToInt(std::string(a));
    const int32_t y = StringToInt(std::string(b));
    order = x == y ? 0 : (x < y ? -1 : 1);
  } else if (kind == kSortSize) {
    order = CompareSortSizes(SortSizeValue(a), SortSizeValue(b));
  }
  // Negating keeps 0 at 0, so equal texts come before each other in neither direction.
  return (descending ? -order : order) < 0;
}

bool SortListByColumn(ListModel& model, ListSortState& state, int column, int kind) {
  const int rows = model.RowCount();
  if (rows == 0 || column < 0 || column >= model.ColumnCount()) return false;
  state.column = column;
  // Must run before the sort, while row still is the old index. The data then travels with its
  // row: the one from index 4 holds 4 wherever it lands. Earlier item data is overwritten.
  for (int row = 0; row < rows; ++row) model.SetData(row, static_cast<uintptr_t>(row));

  // Sorting moves row numbers only; each row's key is read once. The merge sort stays within
  // its range even though "less than 1 apart" is not a strict ordering of sizes.
  const bool descending = state.descending;
  if (kind == kSortText) {
    // The keys are views into the model's texts, not copies; they stay good because sorting only
    // rearranges slot numbers.
    model.SortByKeys(
        column, [](std::string_view text) { return text; },
        [descending](std::string_view a, std::string_view b) {
          return (descending ? -1 : 1) * CompareSortTexts(a, b) < 0;
        });
  } else if (kind == kSortInteger) {
    model.SortByKeys(
        column, [](std::string_view text) { return SortIntegerValue(text); },
        [descending](int32_t a, int32_t b) { return descending ? b < a : a < b; });
  } else if (kind == kSortSize) {
    model.SortByKeys(
        column, [](std::string_view text) { return SortSizeValue(text); },
        [descending](double a, double b) { return (descending ? -1 : 1) * CompareSortSizes(a, b) < 0; });
  }
  // Any other kind leaves the earlier sort in force, though the direction still flips and the
  // result is true.
  if (kind == kSortText || kind == kSortInteger || kind == kSortSize) model.SetSortInForce({column, kind, descending});
  state.descending = !state.descending;
  return true;
}
