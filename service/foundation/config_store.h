#pragma once
// The service's settings store: "config.xml" in the program folder. The text is kept in memory
// and read again whenever the file changed (another file, size or time, checked on every access),
// and every change rewrites the file at once, so a change the desktop program writes is seen by
// the next access. The file is replaced atomically (temporary file and rename) with mode 0600,
// and every read-modify-write holds the advisory lock "config.xml.lock" beside it, which the
// desktop program takes too. A file that cannot be read as a configuration (or is larger than
// any configuration, 1 MiB) is moved aside to "config.xml.bad" (or "config.xml.badN") before the
// defaults are written; one that exists but cannot be opened now is left alone.
//
// Lock order: the in-process section first, then the file lock.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/critical_section.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "service/foundation/account_links.h"

class ConfigStore final : public StoredAccount {
 public:
  // A larger file is no configuration.
  static constexpr uint64_t kMaxFileBytes = 1 << 20;

  // Removes the temporary files of replaces that a killed process left behind.
  ConfigStore();
  ~ConfigStore() override = default;
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;

  // Re-reads the file; creates it from the built-in text when it is missing or unusable, and
  // upgrades it when its "Version" differs. False when the file had to be created.
  bool Load();
  // Re-reads the file and puts every server setting and the "Version" back to the built-in text.
  void Reload() override;
  // Writes the declaration and the root element with the current text. False (reported on the
  // console) when the file cannot be replaced.
  bool WriteFile();

  std::string GetString(const std::string& key);
  // GetString, but nothing (a missing value) when the value read would reach into one of the
  // guarded elements (a configuration already damaged, or written by hand).
  std::optional<std::string> GetStringApartFrom(const std::string& key, const std::vector<std::string>& guarded);
  // 0 when absent; otherwise the number at the start of the text (its 32-bit pattern).
  int32_t GetInt(const std::string& key);
  // An empty value removes the key. False when nothing could be stored, and when the key is no
  // plain name or the change would alter how any other setting reads (a value that opens or
  // closes elements of its own): a write changes its own setting and nothing else.
  bool SetString(const std::string& key, const std::string& value) override;
  // Stores the value's unsigned decimal text.
  bool SetInt(const std::string& key, int32_t value);

  // File times are kept in ticks (up to 2 s on some file systems): a file changed less than a
  // tick before it was read may change again without a visible change, so it is read again at
  // the next access. Tests on a local file system shorten the tick.
  void SetTimeGrainMs(int64_t ms);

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

  bool CacheIsCurrent(const platform::FileStatus& status) const;

  std::string text_;
  CriticalSection lock_;
  platform::FileLock fileLock_;
  int lockDepth_ = 0;
  bool unusable_ = false;
  // The version of the file text_ was read from, and when; cacheValid_ is cleared by every write.
  bool cacheValid_ = false;
  platform::FileStatus cachedFrom_;
  int64_t cachedAtNs_ = 0;
  int64_t timeGrainMs_ = 2000;
};
