/*
 * Connects the command link to the configuration store. The numeric commands share one handler
 * driven by a table, while the commands that take a key name test that name before the store is
 * touched. Reading by name goes through ReadableValue in both cases, so the two reading commands
 * obey the same refusals. The handlers hold the store and the limits by reference, and both must
 * outlive the table's use of them.
 */
#include "service/command/setting_commands.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "common/command_words.h"
#include "common/gbk_text.h"
#include "common/link_fields.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/foundation/config_defaults.h"
#include "service/foundation/config_store.h"
#include "service/foundation/config_text.h"

using namespace svcxml;

namespace {

// One numeric command: the word it arrives under, the key it is stored under, the word its reply
// carries and the limit it changes at once, if any. The reply word is separate because it can
// differ from the command, as for kSetLimitBps, which is answered as kLimitSpeed.
struct NumericSetting {
  const char* word;
  const char* key;
  const char* answerWord;
  void (FileServerLimits::*apply)(uint32_t);  // null: stored only
};

const NumericSetting kNumericSettings[] = {
    {cmdword::kSetMaxConnection, "MaxConnection", cmdword::kSetMaxConnection, &FileServerLimits::SetMaxConnection},
    {cmdword::kSetLimitBps, "LimitBPS", cmdword::kLimitSpeed, nullptr},
    {cmdword::kSetDownloadMaxSize, "DownloadMaxSize", cmdword::kSetDownloadMaxSize,
     &FileServerLimits::SetDownloadMaxSize},
    {cmdword::kSetFileLimit, "FileLimit", cmdword::kSetFileLimit, &FileServerLimits::SetFileLimit},
    {cmdword::kSetVornPort, "VornPort", cmdword::kSetVornPort, nullptr},
    {cmdword::kSetAdminPort, "AdminPort", cmdword::kSetAdminPort, nullptr},
};

const std::string& StoreError() { return GBK("保存设置失败"); }

// The keys whose text is never read through the command link.
const std::vector<std::string>& SecretKeys() {
  // Used twice, to refuse a key by name and to tell the store whose text must stay out of other
  // values, so a key added here is covered both ways.
  static const std::vector<std::string> keys = {"Pwd", "A", "Card", "Email"};
  return keys;
}

// The value of a key that may be read: none for a secret key, a name that is no plain key, or a
// value that would take in any of a secret element's text.
std::optional<std::string> ReadableValue(ConfigStore& config, const std::string& key) {
  // A refusal gives the same empty result as a store that returns nothing, so callers cannot tell
  // the two apart.
  if (!IsPlainConfigKey(key) || IsSecretConfigKey(key)) return std::nullopt;
  return config.GetStringApartFrom(key, SecretKeys());
}

}  // namespace

bool IsSecretConfigKey(const std::string& key) {
  const std::vector<std::string>& keys = SecretKeys();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Joins a fixed list with the host keys of ConfigServerHostKeys(), so a host key added there is
// protected without a change here.
bool IsServerAddressKey(const std::string& key) {
  static const std::set<std::string> others = {
      "HeartSvr2",    "VerSvrPort",    "DirSvrPort",       "StateSvrPort",    "SeedSvrPort",
      "UserSvrPort",  "NewLogSvrPort", "HeartSvrCardPort", "HeartSvrFunPort", "CheckerPort1",
      "CheckerPort2", "CheckerPort3",  "CheckerPort4",     "FilterUrl",       "ForbidUrl",
      "RankUrl",      "WebEnUrl",      "SearchCGI",        "Md5SearchCGI",    "VerSvrPubKey",
  };
  if (others.count(key) != 0) return true;
  for (const std::string& host : ConfigServerHostKeys()) {
    if (key == host) return true;
  }
  return false;
}

bool IsUnchangeableConfigKey(const std::string& key) { return key == "Version" || IsServerAddressKey(key); }

void RegisterSettingCommands(CommandTable& table, ConfigStore& config, FileServerLimits& limits) {
  for (const NumericSetting& setting : kNumericSettings) {
    // The table row is captured by value, so the handler does not depend on the loop's reference.
    table.Register(setting.word, [&config, &limits, setting](const std::string& command, CommandReply& reply) {
      const uint32_t value = StringToUInt(XmlGetValue(command, linkfield::kValue));
      // Seen as signed, 0 and everything from 2,147,483,648 up fail the test; 4,294,967,295, for
      // one, becomes -1. What passes therefore fits the signed cast below unchanged.
      if (static_cast<int32_t>(value) <= 0) return;
      const bool stored = config.SetInt(setting.key, static_cast<int32_t>(value));
      // The running limit follows only a successful store, so a failed write leaves the limit in
      // force as it was.
      if (stored && setting.apply) (limits.*setting.apply)(value);
      reply.Send(XmlMakeElement(linkfield::kCmd, setting.answerWord) + OutcomeElement(stored ? "" : StoreError()));
    });
  }
  table.Register(cmdword::kGetString, [&config](const std::string& command, CommandReply& reply) {
    const std::string name = XmlGetValue(command, linkfield::kName);
    std::string answer = XmlMakeElement(linkfield::kCmd, cmdword::kGetString) + SidElement(command) +
                         XmlMakeElement(linkfield::kName, name);
    const std::optional<std::string> value = ReadableValue(config, name);
    // An empty value that was read is still answered as a value; only a missing result gives the
    // error.
    answer += value ? XmlMakeElement(linkfield::kValue, *value) : XmlMakeElement(linkfield::kErr, GBK("不能读取此项"));
    reply.Send(answer);
  });
  table.Register(cmdword::kGetInt, [&config](const std::string& command, CommandReply& reply) {
    // This command carries the key's name in the value element, where GETSTRING uses the name
    // element.
    const std::string name = XmlGetValue(command, linkfield::kValue);
    // A key that may not be read reads as a missing one.
    const std::optional<std::string> text = ReadableValue(config, name);
    // Refused, missing and empty all give 0, which the caller cannot tell from a stored 0. The
    // reply is the bare number, with no elements around it.
    const uint32_t value = text && !text->empty() ? StringToUInt(*text) : 0;
    reply.Send(UIntToString(value));
  });
  table.Register(cmdword::kSetString, [&config](const std::string& command, CommandReply& reply) {
    const std::string name = XmlGetValue(command, linkfield::kName);
    const std::string value = XmlGetValue(command, linkfield::kValue);
    std::string error;
    // The first failing test picks the error, and SetString is the last condition, so it is
    // reached only when name and value have both passed. "Version" with the value "1<2" is thus
    // refused for its name, before the value is looked at.
    if (!IsPlainConfigKey(name)) {
      error = GBK("设置项的名字不合法");
    } else if (IsUnchangeableConfigKey(name)) {
      error = GBK("不能修改此项");
    } else if (!IsPlainConfigValue(value)) {
      // It would open or close elements of the file: never stored.
      error = GBK("设置值含有不能保存的字符");
    } else if (!config.SetString(name, value)) {
      error = StoreError();
    }
    reply.Send(XmlMakeElement(linkfield::kCmd, cmdword::kSetString) + OutcomeElement(error));
  });
}
