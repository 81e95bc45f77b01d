#include "ui/core/server_broadcast.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/gbk_text.h"
#include "ui/core/web_helpers.h"

namespace {

// The dotted numbers after the last blank, and the name before it; none for another form.
struct ProgramVersion {
  std::string name;
  std::vector<uint32_t> numbers;
};

std::optional<ProgramVersion> ReadVersion(const std::string& text) {
  const size_t blank = text.rfind(' ');
  if (blank == std::string::npos || blank == 0) return std::nullopt;
  ProgramVersion version{text.substr(0, blank), {}};
  const std::string dotted = text.substr(blank + 1);
  size_t start = 0;
  while (true) {
    const size_t dot = dotted.find('.', start);
    const std::string part = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty() || part.size() > 9 || part.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    version.numbers.push_back(static_cast<uint32_t>(std::stoul(part)));
    if (version.numbers.size() > 4) return std::nullopt;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return version;
}

// Keys of the remote settings that hold web addresses.
bool HoldsAddress(const std::string& key) {
  return key == "TOOLBARADURL1" || key == "TOOLBARADURL2" || key == "NEWVERDLDURL";
}

// An address value is taken when empty (the key falls back to its default) or well-formed.
bool UsableAddressValue(const std::string& value) { return value.empty() || IsWebAddress(value); }

// Values are stored in the settings file as they stand: one holding element text would end its
// element there and write other keys.
bool StorableValue(const std::string& value) { return value.find_first_of("<>") == std::string::npos; }

}  // namespace

bool IsNewerProgramVersion(const std::string& announced, const std::string& own) {
  const std::optional<ProgramVersion> a = ReadVersion(announced);
  const std::optional<ProgramVersion> b = ReadVersion(own);
  if (!a || !b || a->name != b->name) return false;
  const size_t count = std::max(a->numbers.size(), b->numbers.size());
  for (size_t i = 0; i < count; ++i) {
    const uint32_t x = i < a->numbers.size() ? a->numbers[i] : 0;
    const uint32_t y = i < b->numbers.size() ? b->numbers[i] : 0;
    if (x != y) return x > y;
  }
  return false;
}

BroadcastDecision DecideBroadcast(const std::string& type, const std::string& value, const std::string& ownVersion) {
  if (type == "CLOSE_VORN_6") {
    return {IsNewerProgramVersion(value, ownVersion) ? BroadcastStep::AskToClose : BroadcastStep::None, {}};
  }
  if (type == "TOOLBARADURL1") {
    if (!UsableAddressValue(value) || !StorableValue(value)) return {};
    return {BroadcastStep::SetTopAdvert, type};
  }
  if (type == "TODAYINTRODUCE0") {
    if (!StorableValue(value)) return {};
    return {BroadcastStep::SetIntroduce, type};
  }
  if (type == "NEWVERDLDURL" || type == "OUREMAIL" || type == "STARTAD" || type == "TOOLBARADURL2") {
    if ((HoldsAddress(type) && !UsableAddressValue(value)) || !StorableValue(value)) return {};
    return {BroadcastStep::SetSetting, type};
  }
  if (type.empty() || value.empty()) return {};
  if (type == "BROCONTENT") return {BroadcastStep::TextPopup, {}};
  if (type == "BROURL") return {IsWebAddress(value) ? BroadcastStep::PagePopup : BroadcastStep::LogOnly, {}};
  return {BroadcastStep::LogOnly, {}};
}

std::string BroadcastPopupTitle() { return GBK("OrvikVorn广播消息"); }
std::string ExpiredVersionCaption() { return GBK("VornTibo提示"); }
std::string ExpiredVersionText() {
  return GBK("您现在所使用的Vorn版本已经过期不能再使用了，") + GBK("\n必须下载新版本，您确定要下载吗？");
}
