#pragma once
// The friend file "Doc\Friends.txt" as the desktop program reads it: the list's body taken from
// the "Friends" element and read into groups; a body of the older layout read converted, and the
// converted body read again as it is, the same groups. For the fuzz target and the test that
// replays its seeds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/tagged_text.h"
#include "fuzz/fuzz_check.h"
#include "ui/core/friend_file.h"

// How many groups the file held.
inline size_t FeedFriendFileText(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!uixml::XmlFindElement(text, "Friends")) return 0;
  const std::string body = uixml::XmlGetValue(text, "Friends");
  if (body.empty()) return 0;
  std::vector<FriendGroup> groups;
  const std::string converted = ReadFriendGroups(body, groups);
  if (!converted.empty()) {
    std::vector<FriendGroup> again;
    FuzzCheck(ReadFriendGroups(converted, again).empty(), "a converted list needs no second conversion");
    FuzzCheck(again == groups, "a converted list reads as the list it came from");
  }
  return groups.size();
}
