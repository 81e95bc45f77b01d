/*
 * Sorts the merged search files in place by the key a small code selects. Each sort is stable, so
 * sorting by time and then by name leaves files of one name in time order. Names, times and
 * extensions compare through BytesLess, while sizes and mirror counts compare as numbers.
 */
#include "ui/link/search_result_order.h"

#include <algorithm>
#include <string_view>

namespace {

// Plain char may be signed, and then GBK bytes from 0x81 up would be negative and sort before
// ASCII letters.
bool BytesLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

template <typename Less>
void SortBy(std::vector<SearchResultItem>& items, Less less) {
  std::stable_sort(items.begin(), items.end(), less);
}

}  // namespace

std::string GetResultExtension(const std::string& name) {
  // A name that ends in its only dot gives an empty text too.
  const size_t dot = name.find('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void SortSearchResults(std::vector<SearchResultItem>& items, int code) {
  using Item = SearchResultItem;
  switch (code) {
    case kOrderByName:
      SortBy(items, [](const Item& a, const Item& b) { return BytesLess(a.name, b.name); });
      break;
    case kOrderBySize:
      // Sizes are whole byte counts: a file of 2 GiB or more sorts after the smaller ones.
      SortBy(items, [](const Item& a, const Item& b) { return a.size < b.size; });
      break;
    case kOrderByTime:
      SortBy(items, [](const Item& a, const Item& b) { return BytesLess(a.time, b.time); });
      break;
    case kOrderByExtension: {
      // The extension of each item once, not at every comparison.
      std::vector<std::pair<std::string, size_t>> keys;
      keys.reserve(items.size());
      for (size_t i = 0; i < items.size(); ++i) keys.emplace_back(GetResultExtension(items[i].name), i);
      std::stable_sort(keys.begin(), keys.end(),
                       [](const auto& a, const auto& b) { return BytesLess(a.first, b.first); });
      std::vector<Item> sorted;
      sorted.reserve(items.size());
      // Moving empties the old items, which does no harm here: each index occurs once in keys, and
      // the key texts are copies.
      for (const auto& key : keys) sorted.push_back(std::move(items[key.second]));
      items = std::move(sorted);
      break;
    }
    default:
      SortBy(items, [](const Item& a, const Item& b) { return a.mirrorCount > b.mirrorCount; });
      break;
  }
}
