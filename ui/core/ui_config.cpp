/*
 * Fills a UiConfig from one read of the file, letting the struct's own initial values stand
 * wherever a port or limit is empty.
 */
#include "ui/core/ui_config.h"

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "ui/core/file_helpers.h"
#include "ui/core/number_text.h"

using namespace uixml;

namespace {

// Leaves value untouched when the element is empty, so the caller must set the default beforehand.
void ReadNumber(const std::string& text, const char* key, uint32_t& value) {
  const std::string found = XmlGetValue(text, key);
  if (!found.empty()) value = StringToULong(found);
}

void ReadPort(const std::string& text, const char* key, uint16_t& value) {
  const std::string found = XmlGetValue(text, key);
  if (!found.empty()) value = StringToUShort(found);
}

}  // namespace

UiConfig LoadConfig(const std::string& programDir) {
  UiConfig config;
  const std::string text = ReadTextFile(platform::JoinPath(programDir, "config.xml"));
  uint32_t number = 0;
  ReadNumber(text, "UID", number);
  config.uid = UserId{number};
  config.pubRoot = XmlGetValue(text, "PubRoot");

  const std::string map = XmlGetValue(text, "MAP");
  std::string tag, key, value;
  // Both calls share pos, so each round takes two children. Children with the values a, b, c give
  // a to b, then c to itself because no fourth follows. A repeated key keeps its last value.
  for (size_t pos = 0; XmlSplitChildren(map, tag, key, pos);) {
    if (!XmlSplitChildren(map, tag, value, pos)) value = key;
    config.shareMap[key] = value;
  }

  ReadPort(text, "VornPort", config.vornPort);
  ReadPort(text, "AdminPort", config.adminPort);
  ReadNumber(text, "DownloadTimeOut", config.downloadTimeOut);
  ReadNumber(text, "FileLimit", config.fileLimit);
  ReadNumber(text, "DownloadMaxSize", config.downloadMaxSize);
  ReadNumber(text, "LimitBPS", config.limitBps);
  ReadNumber(text, "MaxConnection", config.maxConnection);
  // Only the exact text 0 turns this off; an empty element leaves it on.
  config.desktopEntries = XmlGetValue(text, "DesktopEntries") != "0";
  return config;
}
