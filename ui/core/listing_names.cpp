/*
 * Filters a folder listing's parts down to entries not yet taken, and turns repeats away before
 * names_ is touched.
 */
#include "ui/core/listing_names.h"

#include <algorithm>

bool ListingNames::TakePart(std::vector<DirListItem>& items) {
  const bool known = std::all_of(items.begin(), items.end(),
                                 [this](const DirListItem& item) { return askingNames_.count(item.fileName) != 0; });
  // all_of is true for an empty list, so the empty check keeps a first empty part from passing for
  // a repeat.
  if (!items.empty() && known) return false;
  if (!parts_.insert(items.empty() ? std::string() : items.front().fileName).second) return false;
  for (const DirListItem& item : items) askingNames_.insert(item.fileName);
  const auto taken = std::remove_if(items.begin(), items.end(),
                                    [this](const DirListItem& item) { return !names_.insert(item.fileName).second; });
  items.erase(taken, items.end());
  return true;
}
