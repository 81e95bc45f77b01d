/*
 * Filters repeated parts, then repeated names, out of a folder listing.
 */
#include "ui/files/core/listing_names.h"

#include <algorithm>

bool ListingNames::TakePart(std::vector<DirListItem>& items) {
  if (!parts_.insert(items.empty() ? std::string() : items.front().fileName).second) return false;
  // Inserting while testing also drops a name that occurs twice within this same part.
  const auto taken = std::remove_if(items.begin(), items.end(),
                                    [this](const DirListItem& item) { return !names_.insert(item.fileName).second; });
  items.erase(taken, items.end());
  return true;
}
