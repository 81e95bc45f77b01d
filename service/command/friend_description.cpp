/*
 * Filters a peer's description element by element against a table of tags and folds what passes
 * into the stored copy; a refused element is counted and skipped without stopping the merge.
 */
#include "service/command/friend_description.h"

#include "common/link_fields.h"
#include "common/tagged_text.h"

using namespace svcxml;

namespace {

struct ElementRule {
  const char* tag;
  size_t maxBytes;
  bool digitsOnly;
};

constexpr ElementRule kRules[] = {
    {linkfield::kSid, DescriptionLimits::kSidBytes, true},
    {linkfield::kUserName, DescriptionLimits::kNameBytes, false},
    {linkfield::kFaceImage, DescriptionLimits::kFaceImageBytes, true},
    {linkfield::kStatement, DescriptionLimits::kStatementBytes, false},
};

// An empty value passes, so an empty number can go through and remove the stored element.
bool AllDigits(const std::string& value) {
  for (char c : value) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool IsAcceptedDescriptionElement(const std::string& tag, const std::string& value) {
  for (const ElementRule& rule : kRules) {
    if (tag != rule.tag) continue;
    if (value.size() > rule.maxBytes) return false;
    // The length 4 keeps the zero byte in the searched set; built from the literal alone, the
    // string would end before it.
    if (value.find_first_of(std::string("<>&\0", 4)) != std::string::npos) return false;
    return !rule.digitsOnly || AllDigits(value);
  }
  return false;
}

std::string MergeDescription(std::string stored, const std::string& received, int* refused) {
  int dropped = 0;
  std::string tag;
  std::string value;
  for (size_t pos = 0; XmlSplitChildren(received, tag, value, pos);) {
    if (!IsAcceptedDescriptionElement(tag, value)) {
      ++dropped;
      continue;
    }
    XmlSetValue(stored, tag, value);
  }
  if (refused) *refused = dropped;
  return stored;
}
