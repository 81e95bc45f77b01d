#include "service/command/setting_commands.h"

#include <cstdint>
#include <set>

#include "common/gbk_text.h"
#include "common/tagged_text.h"
#include "common/text_numbers.h"
#include "service/foundation/config_defaults.h"
#include "service/foundation/config_store.h"

using namespace svcxml;

namespace {

struct NumericSetting {
  const char* word;
  const char* key;
  const char* answerWord;
  void (FileServerLimits::*apply)(uint32_t);  // null: stored only
};

const NumericSetting kNumericSettings[] = {
    {"SETMAXCONNECTION", "MaxConnection", "SETMAXCONNECTION", &FileServerLimits::SetMaxConnection},
    {"SETLIMITBPS", "LimitBPS", "LIMITSPEED", nullptr},
    {"SETDOWNLOADMAXSIZE", "DownloadMaxSize", "SETDOWNLOADMAXSIZE", &FileServerLimits::SetDownloadMaxSize},
    {"SETFILELIMIT", "FileLimit", "SETFILELIMIT", &FileServerLimits::SetFileLimit},
    {"SETVORNPORT", "VornPort", "SETVORNPORT", nullptr},
    {"SETADMINPORT", "AdminPort", "SETADMINPORT", nullptr},
};

const std::string& StoreError() { return GBK("保存设置失败"); }

}  // namespace

bool IsSecretConfigKey(const std::string& key) { return key == "Pwd" || key == "A" || key == "Card"; }

bool IsServerAddressKey(const std::string& key) {
  static const std::set<std::string> others = {
      "HeartSvr2",     "VerSvrPort",       "DirSvrPort",      "StateSvrPort", "SeedSvrPort",  "UserSvrPort",
      "NewLogSvrPort", "HeartSvrCardPort", "HeartSvrFunPort", "CheckerPort1", "CheckerPort2", "CheckerPort3",
      "CheckerPort4",  "FilterUrl",        "ForbidUrl",       "RankUrl",      "WebEnUrl",     "SearchCGI",
      "Md5SearchCGI",  "VerSvrPubKey",
  };
  if (others.count(key) != 0) return true;
  for (const std::string& host : ConfigServerHostKeys()) {
    if (key == host) return true;
  }
  return false;
}

void RegisterSettingCommands(CommandTable& table, ConfigStore& config, FileServerLimits& limits) {
  for (const NumericSetting& setting : kNumericSettings) {
    table.Register(setting.word, [&config, &limits, setting](const std::string& command, CommandReply& reply) {
      const uint32_t value = StringToUInt(XmlGetValue(command, "VALUE"));
      if (static_cast<int32_t>(value) <= 0) return;
      const bool stored = config.SetInt(setting.key, static_cast<int32_t>(value));
      if (stored && setting.apply) (limits.*setting.apply)(value);
      reply.Send(XmlMakeElement("Cmd", setting.answerWord) + OutcomeElement(stored ? "" : StoreError()));
    });
  }
  table.Register("GETSTRING", [&config](const std::string& command, CommandReply& reply) {
    const std::string name = XmlGetValue(command, "NAME");
    std::string answer = XmlMakeElement("Cmd", "GETSTRING") + XmlMakeElement("SID", XmlGetValue(command, "SID")) +
                         XmlMakeElement("NAME", name);
    if (IsSecretConfigKey(name)) {
      answer += XmlMakeElement("Err", GBK("不能读取此项"));
    } else {
      answer += XmlMakeElement("VALUE", config.GetString(name));
    }
    reply.Send(answer);
  });
  table.Register("GETINT", [&config](const std::string& command, CommandReply& reply) {
    const std::string name = XmlGetValue(command, "VALUE");
    // A secret key reads as a missing one.
    const int32_t value = IsSecretConfigKey(name) ? 0 : config.GetInt(name);
    reply.Send(UIntToString(static_cast<uint32_t>(value)));
  });
  table.Register("SETSTRING", [&config](const std::string& command, CommandReply& reply) {
    const std::string name = XmlGetValue(command, "NAME");
    std::string error;
    if (IsServerAddressKey(name)) {
      error = GBK("不能修改此项");
    } else if (!config.SetString(name, XmlGetValue(command, "VALUE"))) {
      error = StoreError();
    }
    reply.Send(XmlMakeElement("Cmd", "SETSTRING") + OutcomeElement(error));
  });
}
