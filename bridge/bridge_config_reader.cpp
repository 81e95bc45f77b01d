/*
 * Answers key lookups from the text inside the file's "Configuration" element. One hold of lock_
 * covers both the reading and the lookup, so threads cannot swap contents_ in between.
 */
#include "bridge/bridge_config_reader.h"

#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"

using namespace bridgexml;

void BridgeConfigReader::SetDirectory(const std::string& directory) {
  std::lock_guard<std::mutex> guard(lock_);
  directory_ = directory;
}

bool BridgeConfigReader::Load() {
  std::lock_guard<std::mutex> guard(lock_);
  return LoadLocked();
}

bool BridgeConfigReader::LoadLocked() {
  std::string bytes;
  if (!platform::ReadWholeFile(directory_ + "/config.xml", bytes)) return false;
  // Replaced only after a successful read, so a failure leaves it untouched.
  contents_ = XmlGetValue(bytes, "Configuration");
  return true;
}

std::string BridgeConfigReader::GetString(const std::string& key) {
  std::lock_guard<std::mutex> guard(lock_);
  LoadLocked();
  return XmlGetValue(contents_, key);
}

// Takes no lock itself: GetString locks lock_, which is not recursive.
int32_t BridgeConfigReader::GetInt(const std::string& key) {
  return static_cast<int32_t>(StringToUInt(GetString(key)));
}

bool BridgeConfigReader::Has(const std::string& key) {
  std::lock_guard<std::mutex> guard(lock_);
  LoadLocked();
  return XmlFindElement(contents_, key);
}
