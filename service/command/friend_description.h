#pragma once
// A peer's self-description ("SID", "Name", "FaceImage", "Statement", the content of an
// AckDescribe) merged into the copy the service keeps of it. The received text comes from another
// user, so only these four elements are taken, each within its length, and no value may hold "<",
// ">", "&" or a zero byte: what is stored can neither add elements of its own nor break the
// tagged texts (friend file, friend-list answers) it is copied into.

#include <cstddef>
#include <string>

struct DescriptionLimits {
  static constexpr size_t kSidBytes = 10;       // a 32-bit number
  static constexpr size_t kNameBytes = 24;      // the name field of the packed form, without its zero
  static constexpr size_t kFaceImageBytes = 5;  // a 16-bit number
  static constexpr size_t kStatementBytes = 2048;
};

// True when the element may be stored: a known tag and a value within the rules above. An empty
// value is allowed (it removes the stored element).
bool IsAcceptedDescriptionElement(const std::string& tag, const std::string& value);

// Sets each accepted top-level element of received in stored, in order: an existing element takes
// the new value, a missing one is appended, one received empty is removed. Refused elements are
// left out; their number goes to *refused when given.
std::string MergeDescription(std::string stored, const std::string& received, int* refused = nullptr);
