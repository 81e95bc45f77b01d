#include "service/foundation/config_store.h"

#include <time.h>

#include <algorithm>
#include <chrono>

#include "common/gbk_text.h"
#include "common/line_ends.h"
#include "common/log.h"
#include "common/process_utils.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "service/foundation/config_defaults.h"
#include "service/foundation/config_text.h"

using namespace svcxml;

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>";

// A free name beside the file for keeping an unusable copy.
std::string AsideName(const std::string& path) {
  std::string name = path + ".bad";
  for (int i = 2; platform::FileExists(name) && i < 100; ++i) name = path + ".bad" + std::to_string(i);
  return name;
}

void ReportRecreated(const std::string& path) { LogLine(GBK("无法打开配置文件.") + path + GBK(",重新创建配置文件")); }

int64_t WallNowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

// Holds the in-process section and, at the outermost level, the lock between processes.
class ConfigStore::Guard {
 public:
  explicit Guard(ConfigStore& store) : store_(store) {
    store_.lock_.Enter();
    if (store_.lockDepth_++ == 0) {
      std::string native;
      if (platform::NativePath(FilePath(), native)) store_.fileLock_.Lock(native);
    }
  }
  ~Guard() {
    if (--store_.lockDepth_ == 0) store_.fileLock_.Unlock();
    store_.lock_.Leave();
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  ConfigStore& store_;
};

ConfigStore::ConfigStore() { platform::RemoveStaleAtomicTemps(FilePath()); }

std::string ConfigStore::FilePath() { return GetProgramDir() + "config.xml"; }

// The text in memory stands for the file while the file is the one it was read from (same
// file, size and times) and its last change lay clearly before that read.
bool ConfigStore::CacheIsCurrent(const platform::FileStatus& status) const {
  if (!cacheValid_) return false;
  const platform::FileStatus& was = cachedFrom_;
  if (status.device != was.device || status.inode != was.inode || status.size != was.size ||
      status.modifiedNs != was.modifiedNs || status.changedNs != was.changedNs) {
    return false;
  }
  return std::max(was.modifiedNs, was.changedNs) + timeGrainMs_ * 1000000 < cachedAtNs_;
}

ConfigStore::ReadResult ConfigStore::ReadText() {
  const std::string path = FilePath();
  const platform::FileStatus status = platform::StatFile(path);
  if (!status.exists) {
    unusable_ = false;
    ReportRecreated(path);
    text_ = ConfigBlockA() + ConfigBlockB();
    WriteFile();
    return ReadResult::Created;
  }
  if (CacheIsCurrent(status)) return ReadResult::Read;
  unusable_ = false;
  const int64_t readAt = WallNowNs();
  std::string bytes;
  if (status.size <= kMaxFileBytes) {
    if (!platform::ReadWholeFile(path, bytes)) {
      // There but not readable now (out of descriptors, a passing error): never a reason to
      // replace the user's file. The last text read stays in use; without one, the defaults,
      // and nothing is written until the file can be read.
      LogPrintf("config.xml cannot be read now: %s", path.c_str());
      unusable_ = true;
      if (cacheValid_) return ReadResult::Read;
      text_ = ConfigBlockA() + ConfigBlockB();
      return ReadResult::Unusable;
    }
    if (ReadConfigText(bytes, kMaxFileBytes, text_)) {
      cacheValid_ = true;
      cachedFrom_ = status;
      cachedAtNs_ = readAt;
      return ReadResult::Read;
    }
  }
  // Never overwrite what cannot be read as a configuration: keep it beside the new file.
  cacheValid_ = false;
  const std::string aside = AsideName(path);
  text_ = ConfigBlockA() + ConfigBlockB();
  if (!platform::RenameFile(path, aside)) {
    LogPrintf("config.xml is not a readable configuration and cannot be moved aside; it is left as it is: %s",
              path.c_str());
    unusable_ = true;
    return ReadResult::Unusable;
  }
  LogPrintf("config.xml is not a readable configuration; it was kept as %s", aside.c_str());
  ReportRecreated(path);
  WriteFile();
  return ReadResult::Created;
}

void ConfigStore::Upgrade(bool keepLocalSettings) { UpgradeConfigText(text_, keepLocalSettings); }

bool ConfigStore::Load() {
  Guard guard(*this);
  if (ReadText() != ReadResult::Read) return false;
  if (XmlGetValue(text_, "Version") == kConfigVersion) return true;
  Upgrade(true);
  WriteFile();
  return true;
}

void ConfigStore::Reload() {
  Guard guard(*this);
  if (ReadText() == ReadResult::Unusable) return;
  Upgrade(false);
  WriteFile();
}

bool ConfigStore::WriteFile() {
  Guard guard(*this);
  const std::string path = FilePath();
  if (unusable_) {
    LogPrintf("config.xml is not written while the unreadable file is in the way: %s", path.c_str());
    return false;
  }
  if (text_.empty()) text_ = ConfigBlockA() + ConfigBlockB();
  // The text may differ from the file from here on; the next access reads the file again.
  cacheValid_ = false;
  const std::string content = std::string(kDeclaration) + XmlMakeElement(kConfigRootTag, text_);
  // The file holds the password and the card: 0600 whatever mode it had.
  if (!platform::WriteSecretFileAtomic(path, LfToCrLf(content))) {
    LogPrintf("config.xml could not be written: %s", path.c_str());
    return false;
  }
  return true;
}

std::string ConfigStore::GetString(const std::string& key) {
  Guard guard(*this);
  Load();
  return XmlGetValue(text_, key);
}

int32_t ConfigStore::GetInt(const std::string& key) {
  std::string text = GetString(key);
  return text.empty() ? 0 : static_cast<int32_t>(StringToUInt(text));
}

std::optional<std::string> ConfigStore::GetStringApartFrom(const std::string& key,
                                                           const std::vector<std::string>& guarded) {
  Guard guard(*this);
  Load();
  for (const std::string& other : guarded) {
    if (ValueReachesElement(text_, key, other)) return std::nullopt;
  }
  return XmlGetValue(text_, key);
}

bool ConfigStore::SetString(const std::string& key, const std::string& value) {
  if (!IsPlainConfigKey(key)) return false;
  Guard guard(*this);
  Load();
  if (unusable_) return false;
  std::string changed = text_;
  XmlSetValue(changed, key, value);
  if (!ChangesOnlyKey(text_, changed, key, value)) {
    LogPrintf("config.xml: the value for %s would change other settings; it is not stored", key.c_str());
    return false;
  }
  text_ = std::move(changed);
  return WriteFile();
}

bool ConfigStore::SetInt(const std::string& key, int32_t value) {
  return SetString(key, UIntToString(static_cast<uint32_t>(value)));
}

void ConfigStore::SetTimeGrainMs(int64_t ms) {
  CriticalSectionGuard guard(lock_);
  timeGrainMs_ = std::max<int64_t>(ms, 0);
}

std::vector<std::string> ConfigStore::PeekServerHosts() {
  std::string text;
  std::string bytes;
  if (platform::ReadWholeFile(FilePath(), bytes)) {
    ConfigRootText(CrLfToLf(bytes), text);
  }
  std::vector<std::string> hosts;
  for (const auto& key : ConfigServerHostKeys()) {
    std::string host = XmlGetValue(text, key);
    hosts.push_back(host.empty() ? XmlGetValue(ConfigBlockA(), key) : host);
  }
  return hosts;
}
