#include "ui/core/listing_names.h"

#include <algorithm>

bool ListingNames::TakeNew(std::vector<DirListItem>& items) {
  if (items.empty()) return true;
  const auto taken = std::remove_if(items.begin(), items.end(),
                                    [this](const DirListItem& item) { return !names_.insert(item.fileName).second; });
  const bool brought = taken != items.begin();
  items.erase(taken, items.end());
  return brought;
}
