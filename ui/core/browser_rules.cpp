/*
 * Makes the embedded browser's decisions as plain functions of their arguments, with no state kept
 * between calls. DecideNavigation sorts a navigation into program link, download or normal page;
 * BrowserAddress and FileAddress build what is loaded; WebPageTabTitle compares addresses made by
 * FileAddress with the one shown. The remaining functions choose the fallback page and write the
 * skin script and the posting form.
 */
#include "ui/core/browser_rules.h"

#include "common/gbk_text.h"
#include "common/html_text.h"
#include "common/url_text.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"
#include "ui/core/address_rules.h"
#include "ui/core/gbk_scan.h"
#include "ui/core/name_lists.h"
#include "ui/core/page_colors.h"
#include "ui/core/program_file_path.h"
#include "ui/core/tab_strip_model.h"
#include "ui/core/web_helpers.h"

namespace {

// Plain ranges keep GBK bytes and the locale out of the test.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "scheme://" at the start (a letter, then letters, digits, "+", "-" or "."), or "about:" and
// "data:", which have no "//"; "host:8080/..." has no scheme.
bool HasScheme(const std::string& text) {
  if (StartsWithNoCase(text, "about:") || StartsWithNoCase(text, "data:")) return true;
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !IsAsciiLetter(text[0])) return false;
  // "host:8080/x" fails here because ":80" follows the host, and BrowserAddress then treats it as
  // a web host.
  if (text.compare(colon, 3, "://") != 0) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

NavigationAction DecideNavigation(const std::string& url) {
  NavigationAction action;
  // Tested first, so a program link that ends in a downloadable file name isn't taken for a
  // download.
  if (StartsWithNoCase(url, "vorn://")) {
    action.kind = NavigationAction::kProgramLink;
    return action;
  }
  const bool ftp = IsFtpAddress(url);
  const bool http = LowerGbk(url).find("http://") != std::string::npos;
  if (!ftp && !http) return action;
  const std::string name = GetLastPathPart(url);
  if (name.empty() || !IsDownloadableFileName(name)) return action;
  action.kind = NavigationAction::kDownload;
  action.ftp = ftp;
  action.http = http;
  action.fileName = name;
  return action;
}

std::string BrowserAddress(const std::string& text) {
  if (HasScheme(text)) return text;
  if (!text.empty() && text[0] == '/') return FileAddress(text);
  return "http://" + text;
}

std::string FileAddress(const std::string& path) {
  std::string utf8;
  // When the conversion fails, the GBK bytes are escaped as they are, so an address still results.
  if (!platform::GbkToUtf8(platform::GbkToSlashes(path), utf8)) utf8 = platform::GbkToSlashes(path);
  std::string address = "file://";
  // A path such as "C:/x" needs this third slash; "/tmp/x" brings its own.
  if (utf8.empty() || utf8[0] != '/') address += '/';
  return address + PercentEscape(utf8, "-._~/");
}

std::string WebPageTabTitle(const WebPageShown& page, const std::string& programDir) {
  const std::string lower = LowerGbk(page.location);
  if (lower == LowerGbk(FileAddress(RecommendationPagePath(programDir)))) return GBK(" 个性化推荐 ");
  // Both addresses must be known: an empty fallback address would match an empty location, and an
  // empty unreached one would leave the tab without text.
  if (!page.fallbackAddress.empty() && !page.unreachedAddress.empty() && lower == LowerGbk(page.fallbackAddress)) {
    return page.unreachedAddress;
  }
  // A page without a title of its own is titled with its address by some browsers.
  if (!page.title.empty() && LowerGbk(page.title) != lower) return page.title;
  return lower;
}

std::string LocalHomePageAddress(const std::string& programDir, const std::string& installDir) {
  return FileAddress(ResolveShippedFile(programDir, installDir, kLocalHomePage));
}

std::string SkinColorsScript(const SkinColorTable& colors) {
  std::string set;
  for (const PageColorVariable& variable : kPageColorVariables) {
    // Names and colours go between single quotes unescaped, so a variable's name must hold no
    // quote.
    set += std::string("s.setProperty('") + variable.name + "','" + CssColor(colors[variable.entry]) + "');";
  }
  return "(function(){var e=document.documentElement;if(!e)return;var s=e.style;" + set + "})();";
}

bool FallBackAfterError(int fallbacks, const std::string& failedUrl, const std::string& pending) {
  // The count stops a loop when the fallback page itself fails to load.
  return fallbacks == 0 && failedUrl == pending;
}

std::string BuildPostPage(const std::string& formText, const std::string& target) {
  std::string fields;
  size_t start = 0;
  // The last round sets start to size + 1, which ends the loop; empty text makes one round and
  // adds no field.
  while (start <= formText.size()) {
    size_t end = formText.find('&', start);
    if (end == std::string::npos) end = formText.size();
    const std::string pair = formText.substr(start, end - start);
    if (!pair.empty()) {
      // Split at the first "=": "a=b=c" gives a the value "b=c", and "a" alone gets an empty
      // value. Nothing is percent-decoded; the browser encodes the values when it posts.
      const size_t equals = pair.find('=');
      const std::string name = pair.substr(0, equals);
      const std::string value = equals == std::string::npos ? std::string() : pair.substr(equals + 1);
      fields += "<input type=\"hidden\" name=\"" + HtmlEscape(name) + "\" value=\"" + HtmlEscape(value) + "\">\r\n";
    }
    start = end + 1;
  }
  // No field may be named "submit", as it would hide the form's submit method that onload calls.
  return "<!DOCTYPE html>\r\n<html><head><meta charset=\"UTF-8\"><title></title></head>\r\n"
         "<body onload=\"document.forms[0].submit()\">\r\n"
         "<form method=\"post\" enctype=\"application/x-www-form-urlencoded\" accept-charset=\"GBK\" action=\"" +
         HtmlEscape(target) + "\">\r\n" + fields + "</form></body></html>\r\n";
}
