#include "ui/core/web_helpers.h"

#include <cctype>

#include "common/tagged_text.h"
#include "common/text_codec.h"
#include "common/text_numbers.h"
#include "ui/core/file_category.h"
#include "ui/core/remote_ui_settings.h"

using namespace uixml;

namespace {

const char kDesktopOpener[] = "xdg-open";

}  // namespace

void ParseTextAds(const RemoteUISettings& settings, std::list<std::string>& list) {
  const std::string ads = settings.Get("LOCALTEXTAD");
  const int32_t total = StringToInt(XmlGetValue(ads, "total"));
  if (total >= 10) return;
  for (int32_t i = 0; i < total; ++i) {
    const std::string value = XmlGetValue(ads, "textad" + IntToString(i));
    if (!value.empty()) list.push_back(DecodeText(value));
  }
}

bool IsDownloadableFileName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = name.substr(dot + 1);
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
    const std::string host = DecodeText(XmlGetValue(hosts, "url" + IntToString(i)));
    if (host.empty()) return false;
    if (address.find(host) != std::string::npos) return true;
  }
}

std::string UrlEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && std::isalnum(byte)) {
      encoded += c;
    } else if (byte < 0x80 && std::isspace(byte)) {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

std::string GetDefaultBrowser() { return platform::FindProgramOnPath(kDesktopOpener); }

bool OpenWebAddress(const std::string& address, const platform::ProgramLauncher& launch) {
  std::string browser = GetDefaultBrowser();
  if (browser.empty()) browser = kDesktopOpener;
  return launch({browser, address});
}
