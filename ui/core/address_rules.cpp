/*
 * Decides what an address or search word typed by the user should lead to, without carrying it
 * out. Each decision comes back as a value: an action with its address and file name, or a refusal
 * with the caption and text of a message. DecideGoToAddress looks for something to download and
 * otherwise answers kOpenAddress, while DecideOpenAddress sorts an address into FTP, a peer's
 * folder or a web page. Both try IsFtpAddress first, so a text that fails its checks goes on
 * through the other rules. The order of the tests matters, because the first match wins.
 */
#include "ui/core/address_rules.h"

#include <algorithm>

#include "common/gbk_text.h"
#include "platform/file_system.h"
#include "ui/core/custom_url.h"
#include "ui/core/gbk_scan.h"
#include "ui/core/link_checks.h"
#include "ui/core/name_lists.h"
#include "ui/core/web_helpers.h"

namespace {

constexpr char kFtpScheme[] = "ftp://";
constexpr char kHttpScheme[] = "http://";
constexpr char kVornScheme[] = "vorn://";

// Spelled out as ASCII ranges, so the result does not depend on the locale and bytes of Chinese
// text are turned down.
bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

AddressAction Refuse(const std::string& caption, const std::string& text) {
  AddressAction action;
  action.kind = AddressAction::kRefuse;
  action.caption = caption;
  action.text = text;
  return action;
}

AddressAction Action(AddressAction::Kind kind, const std::string& address, const std::string& fileName = {}) {
  AddressAction action;
  action.kind = kind;
  action.address = address;
  action.fileName = fileName;
  return action;
}

}  // namespace

bool IsFtpAddress(const std::string& text) {
  if (!StartsWithNoCase(text, kFtpScheme)) return false;
  // Covers the whole text, path included, so no line break or other control character gets through
  // in any part.
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  const size_t start = sizeof kFtpScheme - 1;
  // Without a slash find gives npos, and the minimum turns that into the end of the text.
  const size_t end = std::min(text.find('/', start), text.size());
  std::string authority = text.substr(start, end - start);
  // The last @ counts, so a password may contain one: in "me:a@b@host:21" the host part is
  // "host:21".
  const size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    for (size_t i = 0; i < at; ++i) {
      if (authority[i] == ' ' || static_cast<unsigned char>(authority[i]) >= 0x80) return false;
    }
    authority.erase(0, at + 1);
  }
  const size_t colon = authority.find(':');
  const std::string host = authority.substr(0, colon);
  if (host.empty()) return false;
  for (char c : host) {
    if (!IsHostCharacter(c)) return false;
  }
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    // The limit of 5 digits comes before stoul, which therefore cannot overflow. 65535 passes and
    // 65536 is refused on the next line.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
    if (std::stoul(port) > 65535) return false;
  }
  return true;
}

AddressAction DecideOpenAddress(const std::string& input) {
  if (IsFtpAddress(input)) return Action(AddressAction::kShellOpen, input);

  std::string address = input;
  const std::string head = LowerGbk(address.substr(0, 7));
  if (head == kVornScheme || head == "vorn:\\\\") address.replace(0, 7, kVornScheme);
  size_t prefix = 0;
  if (address.compare(0, 7, kVornScheme) == 0) {
    prefix = 7;
    address = platform::GbkToSlashes(address);
  }
  // The search has to know GBK, as the second byte of a Chinese character can have the value of a
  // backslash.
  const size_t end = FindGbkChar(address, "/\\", prefix);
  const std::string candidate = address.substr(prefix, end == std::string::npos ? std::string::npos : end - prefix);
  // A number before the first separator means a user, with or without the scheme, so "123\music"
  // is a peer's folder.
  if (IsDigitString(candidate)) return Action(AddressAction::kPeerFolder, platform::GbkToSlashes(address));
  // After the vorn scheme only a number will do; such an address must not fall through to the web
  // page.
  if (prefix > 0) return Refuse(GBK("操作失败"), GBK("不合法的Vorn ID"));
  if (FindGbkChar(address, "\\/.") == std::string::npos) return Refuse(GBK("操作失败"), GBK("不合法的URL或者本地路径"));
  return Action(AddressAction::kWebPage, address);
}

AddressAction DecideGoToAddress(const std::string& address) {
  if (address.empty()) return Refuse(GBK("提示"), GBK("URL过短"));
  if (IsFtpAddress(address)) {
    // The scheme is cut off first so that its slashes are not taken for part of the path. With no
    // file name there is nothing to save, and the address is opened instead.
    const std::string name = GetLastPathPart(address.substr(sizeof kFtpScheme - 1));
    return name.empty() ? Action(AddressAction::kShellOpen, address)
                        : Action(AddressAction::kFtpDownload, address, name);
  }
  if (address.find(kHttpScheme) != std::string::npos) {
    const std::string name = address.size() > 7 ? GetLastPathPart(address.substr(7)) : std::string();
    // An address that names no downloadable file is not refused; it goes on to the tests below.
    if (!name.empty() && IsDownloadableFileName(name)) return Action(AddressAction::kHttpDownload, address, name);
  }
  std::string name;
  if (IsPeerFileLink(address, name)) return Action(AddressAction::kPeerFileDownload, address, name);
  return Action(AddressAction::kOpenAddress, address);
}

// The sensitive words are tested before the length, so their message wins for a short word too.
// The length is in bytes: one Chinese character has two in GBK and passes, one Latin letter does
// not.
KeywordCheck CheckSearchKeyword(const SensitiveWordList& words, const std::string& keyword) {
  KeywordCheck check;
  if (ContainsSensitiveWord(words, keyword)) {
    check.caption = GBK("提示");
    check.text = GBK("您输入的查询词比较敏感!");
  } else if (keyword.size() < 2) {
    check.caption = GBK("提示");
    check.text = GBK("您输入的查询词过短,请重新输入");
  } else {
    check.search = true;
  }
  return check;
}
