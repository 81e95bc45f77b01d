#pragma once
// ListingNames: the entries of one folder's listing taken so far, by name, over the parts it
// comes in and over the times it is asked for. The peer's service may hand one part over twice (a
// part sent again whose first copy did come, once the receiver's ring of recent request numbers
// no longer holds it): a part is known by its first entry, and one known already in this asking
// is a repeat, no part of its own. A listing asked for again comes whole again: its parts count
// anew (NewAsking), but an entry taken before is not taken twice.

#include <set>
#include <string>
#include <vector>

#include "ui/core/reply_records.h"

class ListingNames {
 public:
  // Keeps the entries of a part whose names were not taken yet and takes them; false, with the
  // entries left alone, when the part came already in this asking.
  bool TakePart(std::vector<DirListItem>& items);
  // The listing is asked for again: its parts come anew.
  void NewAsking() { parts_.clear(); }
  void Clear() {
    names_.clear();
    parts_.clear();
  }

 private:
  std::set<std::string> names_;
  std::set<std::string> parts_;  // the first entry of each part of this asking ("" for none)
};
