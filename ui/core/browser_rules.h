#pragma once
// The embedded browser's decisions apart from its window: which navigations are links to
// downloadable files (the download dialog opens instead) or "vorn://" links (handed to the
// program), the address a typed text is loaded from, the text of the tab a page is shown in,
// when the address box follows the page, when the local fallback page is loaded, and the local
// form that posts a text to the web root. Texts are GBK.

#include <string>

#include "ui/core/skin_colors.h"

// The local page shown once when a page cannot be reached, shipped in the install folder (the
// program folder's copy, which the advertisement worker may fetch, comes first:
// ResolveShippedFile); the advertisement browsers have their own.
inline constexpr char kLocalHomePage[] = "flash\\vorn_local_home.html";
inline constexpr char kFlashLocalPage[] = "flash\\vorn_flash_local.html";

struct NavigationAction {
  enum Kind {
    kProceed,      // the browser goes there
    kProgramLink,  // a "vorn://" link: cancelled and handed to the program
    kDownload,     // cancelled; the download dialog(s) open and the download pane is shown
  };
  Kind kind = kProceed;
  bool ftp = false;   // the FTP download dialog first...
  bool http = false;  // ...then the HTTP one
  std::string fileName;
};

// A navigation to url (as the browser reports it): an FTP address (IsFtpAddress) or an address
// holding "http://" in any case whose last part is a downloadable file name is a download.
NavigationAction DecideNavigation(const std::string& url);

// The address the browser loads for a text: one with a scheme ("http://", "file://", "about:" ...)
// as it is, a local path ("/...") as a file address, anything else as a web host ("http://").
std::string BrowserAddress(const std::string& text);
// The "file://" address of a local path (GBK), as the browser writes it: UTF-8, with every byte
// but letters, digits, "-", ".", "_", "~" and "/" written as "%" and two upper-case hex digits.
std::string FileAddress(const std::string& path);

// What names the tab a web page is shown in, after each page change (GBK texts).
struct WebPageShown {
  std::string location;  // the address the browser shows
  std::string title;     // the page's own title; "" when it has none
  // When the browser shows its local fallback page: that page's address, and the address that
  // could not be reached in its place.
  std::string fallbackAddress;
  std::string unreachedAddress;
};
// The tab's text: " 个性化推荐 " for the program folder's recommendation page; for the fallback
// page shown in place of another, the address that could not be reached; else the page's title,
// or its location in lower case when it has none.
std::string WebPageTabTitle(const WebPageShown& page, const std::string& programDir);

// The address the browser shows the local home page at: the program folder's copy when there is
// one, else the install folder's.
std::string LocalHomePageAddress(const std::string& programDir, const std::string& installDir);
// The script that gives a page the skin's colours as the CSS variables of page_colors.h, set on
// its root element. The program's local pages and the network's pages name them (with the sea
// skin's as defaults); a page that names none of them looks as it did.
std::string SkinColorsScript(const SkinColorTable& colors);

// After a failed load: the fallback page is loaded when none was loaded yet (fallbacks 0) and
// the failed load is the one the browser was going to (pending; a load replaced by a newer one
// also fails).
bool FallBackAfterError(int fallbacks, const std::string& failedUrl, const std::string& pending);

// A local page that posts formText ("name=value&name=value", as the program writes it) to target
// as form data (application/x-www-form-urlencoded, GBK) as soon as it is loaded. The page is
// GBK text; the browser gets it as UTF-8, which its charset meta names.
std::string BuildPostPage(const std::string& formText, const std::string& target);
