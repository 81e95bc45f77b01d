/*
 * Reads advertisements and blocked hosts from the remote settings, judges file names and
 * addresses, and hands accepted links to the desktop's opener. OpenLinkAddress is the checked way
 * in: it validates the text and then calls OpenWebAddress, which starts the opener without looking
 * at the address itself. The address checks work on plain ASCII bytes, so the locale does not
 * widen what they accept.
 */
#include "ui/core/web_helpers.h"

#include <cctype>
#include <string_view>

#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "common/url_text.h"
#include "ui/core/file_category.h"
#include "ui/core/link_checks.h"
#include "ui/core/remote_ui_settings.h"

using namespace uixml;

namespace {

const char kDesktopOpener[] = "xdg-open";

// The text strictly between the first and the last `sign`.
std::string BetweenFirstAndLast(const std::string& text, char sign) {
  const size_t first = text.find(sign);
  const size_t last = text.rfind(sign);
  // A sign that is absent gives npos twice and one that stands once gives equal places; both yield
  // the empty text. "$News$" has them at 0 and 5 and yields the 4 characters between.
  return last > first ? text.substr(first + 1, last - first - 1) : std::string();
}

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Labels of letters, digits and "-" joined by single dots, none starting or ending with "-".
bool IsHostName(const std::string& host) {
  // 253 characters for a name and 63 for a label are the limits of DNS.
  if (host.empty() || host.size() > 253) return false;
  size_t start = 0;
  while (true) {
    const size_t dot = host.find('.', start);
    const std::string label = host.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    // An empty label means a leading, trailing or doubled dot, so "a..b" is refused. Dotted
    // numbers pass as ordinary labels.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!IsAsciiAlnum(c) && c != '-') return false;
    }
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

bool IsPort(const std::string& port) {
  // At most five digits keeps std::stol within range, so it cannot throw here; the largest value
  // it sees is 99999.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const long value = std::stol(port);
  return value >= 1 && value <= 65535;
}

// The characters a URI may hold after its host: unreserved, reserved and "%".
bool IsUriCharacter(char c) {
  return IsAsciiAlnum(c) || std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

// The prefix must be given in lower case, as only the text is folded.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

void ParseTextAds(const RemoteUISettings& settings, std::list<std::string>& list) {
  const std::string ads = settings.Get("LOCALTEXTAD");
  const int32_t total = StringToInt(XmlGetValue(ads, "total"));
  if (total >= 10) return;
  // A total of 0 or below runs no round. Numbers start at 0, so a total of 3 reads "textad0" to
  // "textad2".
  for (int32_t i = 0; i < total; ++i) {
    const std::string value = XmlGetValue(ads, "textad" + IntToString(i));
    if (!value.empty()) list.push_back(settings.Codec().Decode(value));
  }
}

bool ParseTextAd(const std::string& ad, std::string& title, std::string& address) {
  if (ad.find('$') == std::string::npos || ad.find('#') == std::string::npos) return false;
  title = BetweenFirstAndLast(ad, '$');
  address = BetweenFirstAndLast(ad, '#');
  return true;
}

bool IsDownloadableFileName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = name.substr(dot + 1);
  // The length excludes the dot: "a.torrent" has 7 and is refused before its category is looked
  // up.
  if (extension.size() >= 7) return false;
  for (const char* page : {"html", "htm", "xml", "txt", "asp", "php", "com", "shtml", "cgi", "jsp"}) {
    if (extension == page) return false;
  }
  const int32_t category = GetFileCategory(name);
  return category >= 1 && category <= 7;
}

bool IsBlockedUrl(const RemoteUISettings& settings, const std::string& address) {
  const std::string hosts = settings.Get("BlockHost");
  for (int32_t i = 0;; ++i) {
    const std::string host = settings.Codec().Decode(XmlGetValue(hosts, "url" + IntToString(i)));
    // Besides ending the list, this keeps an empty host from reaching the search below, where it
    // would match every address.
    if (host.empty()) return false;
    // The host may match anywhere in the address, path and query included, and case counts.
    if (address.find(host) != std::string::npos) return true;
  }
}

std::string UrlEncode(const std::string& text) {
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsAsciiAlnum(byte)) {
      encoded += c;
    } else if (byte < 0x80 && std::isspace(byte)) {
      encoded += '+';
    } else {
      AppendPercentByte(encoded, byte);
    }
  }
  return encoded;
}

std::string GetDefaultBrowser() { return platform::FindProgramOnPath(kDesktopOpener); }

bool OpenWebAddress(const std::string& address, const platform::ProgramLauncher& launch) {
  std::string browser = GetDefaultBrowser();
  // The bare name leaves it to the launcher to find the program or fail.
  if (browser.empty()) browser = kDesktopOpener;
  return launch({browser, address});
}

bool IsWebAddress(const std::string& address) {
  size_t rest = 0;
  if (StartsWithNoCase(address, "http://"))
    rest = 7;
  else if (StartsWithNoCase(address, "https://"))
    rest = 8;
  else
    return false;
  // The authority ends at the first "/", "?" or "#". From "host:8080/a" after the scheme it is
  // "host:8080", split into host "host" and port "8080".
  const size_t end = address.find_first_of("/?#", rest);
  const std::string authority = address.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
  const size_t colon = authority.find(':');
  // Without a colon the whole authority is the host. User details before an "@" are refused, as
  // "@" fits neither a host name nor a port.
  if (!IsHostName(authority.substr(0, colon))) return false;
  if (colon != std::string::npos && !IsPort(authority.substr(colon + 1))) return false;
  if (end == std::string::npos) return true;
  for (size_t i = end; i < address.size(); ++i) {
    if (!IsUriCharacter(address[i])) return false;
  }
  return true;
}

bool IsContactAddress(const std::string& address) {
  // 7 is the length of "mailto:"; the prefix test has to pass before the text is cut there.
  return StartsWithNoCase(address, "mailto:") && IsValidEmail(address.substr(7));
}

bool OpenLinkAddress(const std::string& address, LinkTarget target, const platform::ProgramLauncher& launch) {
  const bool allowed = IsWebAddress(address) || (target == LinkTarget::WebOrContact && IsContactAddress(address));
  // The launcher runs only for allowed text, which begins with a web scheme or "mailto:" and so
  // cannot be read as an option by the opener.
  return allowed && OpenWebAddress(address, launch);
}
