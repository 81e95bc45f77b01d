/*
 * Walks the children of the update file, lets Acceptable judge each key and value, and hands the
 * good ones to UpdateConfigElement one at a time. The update file is removed only after the whole
 * walk, and only when no write failed.
 */
#include "ui/core/pending_config_update.h"

#include <cstdint>

#include "common/log.h"
#include "common/tagged_text.h"
#include "platform/file_system.h"
#include "ui/core/config_element_editor.h"
#include "ui/core/file_helpers.h"

using namespace uixml;

namespace {

struct KnownSetting {
  const char* key;
  uint64_t highest;  // values run from 1 to this
};

// The service settings the program shows and sends; ports are 16-bit, the service keeps the
// limits as positive 32-bit numbers.
const KnownSetting kKnownSettings[] = {
    {"VornPort", 65535},          {"AdminPort", 65535},           {"DownloadTimeOut", INT32_MAX},
    {"FileLimit", INT32_MAX},     {"DownloadMaxSize", INT32_MAX}, {"LimitBPS", INT32_MAX},
    {"MaxConnection", INT32_MAX},
};

bool Acceptable(const std::string& key, const std::string& value) {
  for (const KnownSetting& setting : kKnownSettings) {
    if (key != setting.key) continue;
    // Ten characters are enough for the highest limit, 2147483647, and keep number far below the
    // 64-bit range. Leading zeros count towards the ten: "0000000080" passes as 80, one more zero
    // is refused.
    if (value.empty() || value.size() > 10) return false;
    uint64_t number = 0;
    for (const char c : value) {
      if (c < '0' || c > '9') return false;
      number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    return number >= 1 && number <= setting.highest;
  }
  return false;
}

}  // namespace

PendingConfigUpdate MergePendingConfigUpdate(const std::string& programDir) {
  PendingConfigUpdate result;
  const std::string updatePath = platform::JoinPath(programDir, "updateconfig.xml");
  if (!platform::FileExists(updatePath)) return result;
  result.found = true;
  std::string source = ReadTextFileLines(updatePath);
  if (XmlFindElement(source, "Configuration")) source = XmlGetValue(source, "Configuration");

  const std::string configPath = platform::JoinPath(programDir, "config.xml");
  // One failed write keeps the whole update file, so the next start merges every accepted key
  // again, those already written included. Refused keys do not hold the file back.
  bool configTookIt = true;
  std::string key, value;
  for (size_t pos = 0; XmlSplitChildren(source, key, value, pos);) {
    if (!Acceptable(key, value)) {
      LogDebug("updateconfig.xml: %s passed over", key.c_str());
      result.refused.push_back(key);
      continue;
    }
    if (UpdateConfigElement(configPath, key, value)) {
      result.merged.push_back(key);
    } else {
      configTookIt = false;
    }
  }
  if (configTookIt) platform::RemoveFile(updatePath);
  return result;
}
