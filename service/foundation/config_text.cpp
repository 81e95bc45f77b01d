#include "service/foundation/config_text.h"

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

void UpgradeConfigText(std::string& text, bool keepLocalSettings) {
  std::string tag, value;
  if (keepLocalSettings && XmlGetValue(text, "Version") < std::string("600")) {
    // The old flat friend list becomes the default group.
    std::string friends = XmlGetValue(text, "Friends");
    if (!friends.empty()) {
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
  XmlSetValue(text, "Version", kConfigVersion);
}
