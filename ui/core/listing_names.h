#pragma once
// ListingNames: the entries of one folder's listing taken so far, by name, over the parts it
// comes in. The peer's service may hand one part over twice (a part sent again whose first copy
// did come, once the receiver's ring of recent request numbers no longer holds it); a part whose
// entries were all taken already is such a repeat and is no part of its own.

#include <set>
#include <string>
#include <vector>

#include "ui/core/reply_records.h"

class ListingNames {
 public:
  // Keeps the entries of a part whose names were not taken yet and takes them; false when the
  // part brought entries and every one had been taken (a repeat). A part without entries is new.
  bool TakeNew(std::vector<DirListItem>& items);
  void Clear() { names_.clear(); }

 private:
  std::set<std::string> names_;
};
