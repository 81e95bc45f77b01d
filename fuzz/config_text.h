#pragma once
// The reader of "config.xml": the file's bytes read as a configuration, brought up to the built-in
// settings as a start-up and a reload do, and its settings read and written as the store does. The
// input is the file's bytes. For the fuzz target and the test that replays its seeds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "fuzz/fuzz_check.h"
#include "service/foundation/config_defaults.h"
#include "service/foundation/config_store.h"
#include "service/foundation/config_text.h"

// 1 when the bytes hold a configuration, else 0.
inline size_t FeedConfigText(const uint8_t* data, size_t size) {
  using namespace svcxml;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  if (!ReadConfigText(bytes, ConfigStore::kMaxFileBytes, text)) return 0;
  FuzzCheck(text.size() <= bytes.size(), "the configuration is inside the file");

  for (const bool keepLocalSettings : {true, false}) {
    std::string upgraded = text;
    UpgradeConfigText(upgraded, keepLocalSettings);
    // Settings as the store reads and writes them.
    for (const char* key : {"UID", "Pwd", "Card", "VornPort", "Friends", "Version"}) {
      const std::string value = XmlGetValue(upgraded, key);
      StringToUInt(value);
      XmlSetValue(upgraded, key, value.empty() ? "1" : std::string());
    }
    std::string tag, value;
    size_t pos = 0;
    for (int children = 0; XmlSplitChildren(upgraded, tag, value, pos); ++children) {
      FuzzCheck(children <= static_cast<int>(upgraded.size()), "every child moves the reading on");
    }
  }
  return 1;
}
