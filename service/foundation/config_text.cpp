/*
 * Treats a configuration as one string of sibling elements, found by searching for their tags
 * instead of building a tree. Reading strips the root element, and upgrades then change the
 * remaining text in place. Because a value may hold tags of its own, a single write is judged by
 * comparing the elements before and after it, leaving out the changed key. Nothing here keeps
 * state or takes a lock.
 */
#include "service/foundation/config_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/tagged_text.h"
#include "service/foundation/config_defaults.h"

using namespace svcxml;

const char kConfigRootTag[] = "Configuration";

bool ConfigRootText(const std::string& whole, std::string& text) {
  const std::string open = std::string("<") + kConfigRootTag + ">";
  const std::string close = std::string("</") + kConfigRootTag + ">";
  size_t o = whole.find(open);
  if (o == std::string::npos || whole.find(close, o + open.size()) == std::string::npos) return false;
  text = XmlGetValue(whole, kConfigRootTag);
  return true;
}

bool ReadConfigText(const std::string& bytes, uint64_t maxBytes, std::string& text) {
  return bytes.size() <= maxBytes && ConfigRootText(CrLfToLf(bytes), text);
}

// The version test needs the old "Version", so it runs before block A and the new version are put
// in. An absent "Version" reads as empty text, which sorts before "600" and counts as old.
void UpgradeConfigText(std::string& text, bool keepLocalSettings) {
  std::string tag, value;
  if (keepLocalSettings && XmlGetValue(text, "Version") < std::string("600")) {
    // The old flat friend list becomes the default group.
    std::string friends = XmlGetValue(text, "Friends");
    if (!friends.empty()) {
      // Removed first so that a single "Friends" remains: the old list "x" ends up as one group
      // element holding "x" inside it.
      XmlRemoveElement(text, "Friends");
      text += XmlMakeElement("Friends", XmlMakeElement(GBK("*我的好友*"), friends));
    }
  }
  const std::string& blockA = ConfigBlockA();
  for (size_t pos = 0; XmlSplitChildren(blockA, tag, value, pos);) XmlSetValue(text, tag, value);
  if (keepLocalSettings) {
    const std::string& blockB = ConfigBlockB();
    for (size_t pos = 0; XmlSplitChildren(blockB, tag, value, pos);) {
      if (!XmlFindElement(text, tag)) XmlSetValue(text, tag, value);
    }
  }
  // ConfigStore::Load compares this with the built-in version, so setting it keeps the next load
  // from upgrading again.
  XmlSetValue(text, "Version", kConfigVersion);
}

namespace {

// The elements at the top level of a configuration text, in order, as (tag, whole element). A "<"
// that opens no element (no ">", or no close tag after it) is text, as the readers take it.
std::vector<std::pair<std::string, std::string>> TopElements(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> elements;
  size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string::npos) {
    const size_t gt = text.find('>', pos);
    if (gt == std::string::npos) break;
    std::string tag = text.substr(pos + 1, gt - pos - 1);
    if (!tag.empty() && tag.back() == '/') {
      tag.pop_back();
      elements.emplace_back(tag, text.substr(pos, gt + 1 - pos));
      pos = gt + 1;
      continue;
    }
    const std::string close = "</" + tag + ">";
    const size_t c = text.find(close, gt + 1);
    if (c == std::string::npos) {
      // Moves on by one character only, since the tag just read may have swallowed a real one: in
      // "a<b<c>1</c>" the name "b<c" has no close tag, and the next round finds "c".
      ++pos;
      continue;
    }
    elements.emplace_back(tag, text.substr(pos, c + close.size() - pos));
    pos = c + close.size();
  }
  return elements;
}

std::vector<std::pair<std::string, std::string>> ElementsBut(const std::string& text, const std::string& key) {
  std::vector<std::pair<std::string, std::string>> elements = TopElements(text);
  elements.erase(std::remove_if(elements.begin(), elements.end(), [&](const auto& e) { return e.first == key; }),
                 elements.end());
  return elements;
}

// The names of every tag in a text ("<a>", "</a>" and "<a/>" all name "a").
std::vector<std::string> TagNames(const std::string& text) {
  std::vector<std::string> names;
  size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string::npos) {
    const size_t gt = text.find('>', pos);
    if (gt == std::string::npos) break;
    const size_t next = text.find('<', pos + 1);
    // Another "<" before the ">" makes this one plain text: "x<y<b>" names only "b".
    if (next < gt) {
      pos = next;
      continue;
    }
    std::string name = text.substr(pos + 1, gt - pos - 1);
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (!name.empty() && name.back() == '/') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    pos = gt + 1;
  }
  return names;
}

}  // namespace

bool IsPlainConfigKey(const std::string& key) {
  if (key.empty() || key.size() > 64 || (key[0] >= '0' && key[0] <= '9') || key == kConfigRootTag) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

bool IsPlainConfigValue(const std::string& value) {
  // The length is given because the zero byte would otherwise end the literal.
  return value.find_first_of(std::string("<>\0", 3)) == std::string::npos;
}

bool ChangesOnlyKey(const std::string& before, const std::string& after, const std::string& key,
                    const std::string& value) {
  // A value holding its own close tag fails here: "a</K>b" stored under "K" reads back as "a".
  if (XmlGetValue(after, key) != value) return false;
  if (value.empty()) return !XmlFindElement(after, key) && ElementsBut(before, key) == ElementsBut(after, key);
  // The tags inside the value are its own: none of them stands anywhere else in the file, so no
  // other setting can read into the value or be cut short by it.
  const size_t open = after.find("<" + key + ">");
  const size_t close = after.find("</" + key + ">", open);
  if (open == std::string::npos || close == std::string::npos) return false;
  // The text outside the key's element; the 3 counts "</" and ">", so "</Port>" is 4 + 3
  // characters.
  const std::string rest = after.substr(0, open) + after.substr(close + key.size() + 3);
  for (const std::string& tag : TagNames(value)) {
    if (tag == key) return false;
    for (const std::string& form : {"<" + tag + ">", "</" + tag + ">", "<" + tag + "/>"}) {
      if (rest.find(form) != std::string::npos) return false;
    }
  }
  return ElementsBut(before, key) == ElementsBut(after, key);
}

// Both stretches are half-open and overlap when each starts before the other ends. For key "A" and
// guarded "P" in "<A>1<P>2</P></A>", the value spans 3 to 12 and the guarded tags 4 to 12, so the
// result is true.
bool ValueReachesElement(const std::string& text, const std::string& key, const std::string& guarded) {
  const size_t o = text.find("<" + key + ">");
  const size_t c = text.find("</" + key + ">");
  if (o == std::string::npos || c == std::string::npos) return false;
  const size_t start = o + key.size() + 2;
  if (start >= c) return false;
  size_t first = std::string::npos;
  size_t last = 0;
  for (const std::string& tag : {"<" + guarded + ">", "</" + guarded + ">", "<" + guarded + "/>"}) {
    const size_t f = text.find(tag);
    if (f == std::string::npos) continue;
    first = std::min(first, f);
    last = std::max(last, text.rfind(tag) + tag.size());
  }
  return first != std::string::npos && start < last && first < c;
}
