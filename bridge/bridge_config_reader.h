#pragma once
// The bridge's read-only view of the service's "config.xml": the file is read again at every
// query, so a changed command port is seen at the next connection attempt. When the file cannot
// be read, the last contents read answer.

#include <cstdint>
#include <mutex>
#include <string>

class BridgeConfigReader {
 public:
  // The folder (GBK) whose "config.xml" is read.
  void SetDirectory(const std::string& directory);
  // Reads the file; false when it cannot be read (the previous contents stay).
  bool Load();
  // The value of the key's element; "" when it is missing or empty.
  std::string GetString(const std::string& key);
  // The leading decimal digits of the value; 0 when there are none.
  int32_t GetInt(const std::string& key);
  // True when the element stands in the empty-element form or with a value.
  bool Has(const std::string& key);

 private:
  // Load with lock_ held.
  bool LoadLocked();

  std::mutex lock_;
  std::string directory_;
  std::string contents_;
};
