#pragma once
// ListingNames: the entries of one folder's listing taken so far, by name, over the parts it
// comes in and over the times it is asked for. The peer's service may hand one part over twice (a
// part sent again whose first copy did come, once the receiver's ring of recent request numbers
// no longer holds it): a part is known by its first entry, and one known already in this asking
// is a repeat, no part of its own. So is a part all of whose entries came in this asking already
// (a copy without its first entries): counted, it would stand for a part that never came. A
// listing asked for again comes whole again: its parts count anew (NewAsking), but an entry taken
// before is not taken twice.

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
  void NewAsking() {
    parts_.clear();
    askingNames_.clear();
  }
  void Clear() {
    names_.clear();
    NewAsking();
  }

 private:
  std::set<std::string> names_;
  std::set<std::string> parts_;        // the first entry of each part of this asking ("" for none)
  std::set<std::string> askingNames_;  // the entries of this asking's parts
};
