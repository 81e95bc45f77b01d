#pragma once
// The service's settings store: "config.xml" in the program folder. Every read goes back to the
// file and every change rewrites it at once, so a change the desktop program writes is seen by
// the next access. The file is replaced atomically (temporary file and rename) with mode 0600,
// and every read-modify-write holds the advisory lock "config.xml.lock" beside it, which the
// desktop program takes too. A file that cannot be read as a configuration is moved aside to
// "config.xml.bad" (or "config.xml.badN") before the defaults are written.
//
// Lock order: the in-process section first, then the file lock.

#include <cstdint>
#include <string>
#include <vector>

#include "common/process_utils.h"
#include "platform/file_lock.h"

class ConfigStore final {
 public:
  ConfigStore() = default;
  ~ConfigStore() = default;
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;

  // Re-reads the file; creates it from the built-in text when it is missing or unusable, and
  // upgrades it when its "Version" differs. False when the file had to be created.
  bool Load();
  // Re-reads the file and puts every server setting and the "Version" back to the built-in text.
  void Reload();
  // Writes the declaration and the root element with the current text. False (reported on the
  // console) when the file cannot be replaced.
  bool WriteFile();

  std::string GetString(const std::string& key);
  // 0 when absent; otherwise the number at the start of the text (its 32-bit pattern).
  int32_t GetInt(const std::string& key);
  // An empty value removes the key. False when nothing could be stored.
  bool SetString(const std::string& key, const std::string& value);
  // Stores the value's unsigned decimal text.
  bool SetInt(const std::string& key, int32_t value);

  // Brings the user's own friend file up to date (the friend store).
  void LoadFriends();

  // The path of "config.xml" as GBK text.
  static std::string FilePath();
  // The server hosts the file names, without writing anything (built-in values where the file
  // is missing or unusable). Used before the store exists.
  static std::vector<std::string> PeekServerHosts();

 private:
  enum class ReadResult { Read, Created, Unusable };

  class Guard;
  ReadResult ReadText();
  void Upgrade(bool keepLocalSettings);

  std::string text_;
  CriticalSection lock_;
  platform::FileLock fileLock_;
  int lockDepth_ = 0;
  bool unusable_ = false;
};
