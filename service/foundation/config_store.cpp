#include "service/foundation/config_store.h"

#include "common/gbk_text.h"
#include "common/log.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "platform/file_system.h"
#include "service/foundation/config_defaults.h"

using namespace svcxml;

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"GB2312\" ?>";
const char kRootTag[] = "Configuration";

// The file keeps CR LF line ends on disk; in memory every line ends with LF alone.
std::string CrLfToLf(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

std::string LfToCrLf(const std::string& text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

// A file holds a configuration when its root element is opened and closed; a truncated or
// foreign file does not.
bool HoldsRoot(const std::string& text) {
  const std::string open = std::string("<") + kRootTag + ">";
  const std::string close = std::string("</") + kRootTag + ">";
  size_t o = text.find(open);
  return o != std::string::npos && text.find(close, o + open.size()) != std::string::npos;
}

// A free name beside the file for keeping an unusable copy.
std::string AsideName(const std::string& path) {
  std::string name = path + ".bad";
  for (int i = 2; platform::FileExists(name) && i < 100; ++i) name = path + ".bad" + std::to_string(i);
  return name;
}

void ReportRecreated(const std::string& path) {
  LogLine(GBK("无法打开配置文件.") + path + GBK(",重新创建配置文件"));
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

std::string ConfigStore::FilePath() { return GetProgramDir() + "config.xml"; }

ConfigStore::ReadResult ConfigStore::ReadText() {
  const std::string path = FilePath();
  unusable_ = false;
  if (!platform::StatFile(path).exists) {
    ReportRecreated(path);
    text_ = ConfigBlockA() + ConfigBlockB();
    WriteFile();
    return ReadResult::Created;
  }
  std::string bytes;
  if (platform::ReadWholeFile(path, bytes)) {
    std::string text = CrLfToLf(bytes);
    if (HoldsRoot(text)) {
      text_ = XmlGetValue(text, kRootTag);
      return ReadResult::Read;
    }
  }
  // Never overwrite what cannot be read: keep it beside the new file.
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

void ConfigStore::Upgrade(bool keepLocalSettings) {
  std::string tag, value;
  if (keepLocalSettings && XmlGetValue(text_, "Version") < std::string("600")) {
    // The old flat friend list becomes the default group.
    std::string friends = XmlGetValue(text_, "Friends");
    if (!friends.empty()) {
      XmlRemoveElement(text_, "Friends");
      text_ += XmlMakeElement("Friends", XmlMakeElement(GBK("*我的好友*"), friends));
    }
  }
  const std::string& blockA = ConfigBlockA();
  for (size_t pos = 0; XmlSplitChildren(blockA, tag, value, pos);) XmlSetValue(text_, tag, value);
  if (keepLocalSettings) {
    const std::string& blockB = ConfigBlockB();
    for (size_t pos = 0; XmlSplitChildren(blockB, tag, value, pos);) {
      if (!XmlFindElement(text_, tag)) XmlSetValue(text_, tag, value);
    }
  }
  XmlSetValue(text_, "Version", kConfigVersion);
}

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
  const std::string content = std::string(kDeclaration) + XmlMakeElement(kRootTag, text_);
  if (!platform::WriteFileAtomic(path, LfToCrLf(content), 0600)) {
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
  return text.empty() ? 0 : StringToUInt(text);
}

bool ConfigStore::SetString(const std::string& key, const std::string& value) {
  if (key.empty()) return false;
  Guard guard(*this);
  Load();
  if (unusable_) return false;
  XmlSetValue(text_, key, value);
  return WriteFile();
}

bool ConfigStore::SetInt(const std::string& key, int32_t value) {
  return SetString(key, UIntToString(static_cast<uint32_t>(value)));
}

std::vector<std::string> ConfigStore::PeekServerHosts() {
  std::string text;
  std::string bytes;
  if (platform::ReadWholeFile(FilePath(), bytes)) {
    std::string whole = CrLfToLf(bytes);
    if (HoldsRoot(whole)) text = XmlGetValue(whole, kRootTag);
  }
  std::vector<std::string> hosts;
  for (const auto& key : ConfigServerHostKeys()) {
    std::string host = XmlGetValue(text, key);
    hosts.push_back(host.empty() ? XmlGetValue(ConfigBlockA(), key) : host);
  }
  return hosts;
}
