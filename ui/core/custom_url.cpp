#include "ui/core/custom_url.h"

#include "platform/text_encoding.h"
#include "ui/core/file_category.h"
#include "ui/core/gbk_scan.h"
#include "ui/core/link_checks.h"
#include "ui/core/name_lists.h"

namespace {

// Lower-cases the ASCII letters, stepping over the second byte of each double-byte character.
std::string LowerCopy(const std::string& text) {
  std::string lower = text;
  for (size_t i = 0; i < lower.size(); ++i) {
    const auto byte = static_cast<unsigned char>(lower[i]);
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < lower.size()) {
      ++i;
    } else if (byte >= 'A' && byte <= 'Z') {
      lower[i] = static_cast<char>(byte - 'A' + 'a');
    }
  }
  return lower;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

CustomUrlAction Md5Link(const std::string& link, size_t prefix) {
  std::string rest = link.substr(prefix);
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  const size_t underscore = rest.find('_');
  if (underscore == std::string::npos) return {};
  CustomUrlAction action;
  action.md5 = rest.substr(0, underscore);
  const std::string filePart = rest.substr(underscore + 1);
  std::string name = ReplaceAll(filePart, "%20", " ");
  if (action.md5.empty()) return {};
  if (name.empty()) {
    action.kind = CustomUrlKind::Md5SaveDialog;
    return action;
  }
  if (name.find('%') != std::string::npos) {
    name.clear();
    if (!platform::Utf8ToGbk(UrlDecode(filePart), name)) return {};
  }
  if (!IsPlainFileName(name)) return {};
  action.kind = CustomUrlKind::Md5Download;
  action.fileName = name;
  return action;
}

// An FTP or HTTP link: the prefix, in whatever case it is written, becomes the scheme; the
// marker and the 4 characters after it go; the file name is the address's last path part.
CustomUrlAction DownloadLink(const std::string& link, const std::string& lower, const char* prefix,
                             const std::string& scheme, CustomUrlKind kind) {
  // A download address is the link itself, never text around it.
  if (lower.compare(0, std::char_traits<char>::length(prefix), prefix) != 0) return {};
  std::string address = scheme + link.substr(std::char_traits<char>::length(prefix));
  const size_t marker = address.find("_ovcode");
  if (marker == std::string::npos) return {};
  address.erase(marker, 11);
  const std::string name = GetLastPathPart(address.substr(scheme.size()));
  // The name is used as it stands; a name whose decoded form leaves the folder is refused too.
  if (!IsPlainFileName(name) || (name.find('%') != std::string::npos && !IsPlainFileName(UrlDecode(name)))) {
    return {};
  }
  CustomUrlAction action;
  action.kind = kind;
  action.address = address;
  action.fileName = name;
  return action;
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Control bytes (the zero byte among them) are never part of a double-byte character.
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  // "/" is never the second byte of a double-byte character, "\" can be.
  return name.find('/') == std::string::npos && FindGbkChar(name, "\\") == std::string::npos;
}

bool IsPeerFileLink(const std::string& link, std::string& name) {
  constexpr size_t kScheme = 7;
  if (!StartsWithNoCase(link, "vorn://")) return false;
  const size_t slash = link.find('/', kScheme);
  if (slash == std::string::npos || !IsDigitString(link.substr(kScheme, slash - kScheme))) return false;
  const std::string last = link.substr(link.rfind('/') + 1);
  if (!IsPlainFileName(last) || GetFileCategory(last) == kFileCategoryFolder) return false;
  name = last;
  return true;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string UrlDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>((16 * HexDigitValue(text[i + 1]) + HexDigitValue(text[i + 2])) & 0xFF));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

CustomUrlAction ParseCustomUrl(const std::string& link) {
  if (link.empty()) return {};
  const std::string lower = LowerCopy(link);
  const bool md5 = Contains(lower, "vorn://md5_");
  const bool rankMd5 = Contains(lower, "vorn://rankmd5_");
  const bool ftp = Contains(lower, "vorn://ftp_");
  const bool http = Contains(lower, "vorn://http_");
  if (Contains(lower, "vorn://") && !md5 && !rankMd5 && !ftp && !http) {
    CustomUrlAction action;
    action.kind = IsPeerFileLink(link, action.fileName) ? CustomUrlKind::PeerFileDownload : CustomUrlKind::PeerAddress;
    action.address = link;
    return action;
  }
  if (md5) return Md5Link(link, 11);
  if (rankMd5) return Md5Link(link, 15);
  if (ftp) return DownloadLink(link, lower, "vorn://ftp_", "ftp://", CustomUrlKind::FtpDownload);
  if (http) return DownloadLink(link, lower, "vorn://http_", "http://", CustomUrlKind::HttpDownload);
  return {};
}
